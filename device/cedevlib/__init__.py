"""The device tooling behind device/cedev, one module per part:

  common     the repository's paths, shared deadlines, saying, failing and waiting
  wine       a device prefix's Wine server and how it is ended; the prefix's folders and fonts
  display    the X display, the screen as the device's programs see it, and the watch that
             tells when it went away under them (class Display)
  cardviews  card images, their file views, FAT flags and raw writers (class CardViews)
  device     class Device (a Display and CardViews too): folder, profile, Wine, programs,
             start, restart, run, stop; the commands create, run, restart, stop, status
  screen     the commands screenshot, windows, key, tap
  cards      the commands add-card, remove-card and the checks of a new card
  packages   the commands install and appmgr, and the suite's packages
"""
