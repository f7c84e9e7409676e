#!/usr/bin/env python3
"""Draws tarnwell's icons and writes its event sounds: our own art, made here.

usage: make_art.py <output folder>
Writes <name>.ico (32x32 and 16x16, or 64x64 for the high-resolution ids),
Sounds/<name>.wav (short mono tones) and art.rc naming the icons by id."""
import math
import os
import struct
import sys


def ico(pixels_by_size):
    """ICO file from {size: rows of (r, g, b, a)} with 32-bit BMP images."""
    entries, images = [], []
    for size, rows in sorted(pixels_by_size.items()):
        xor = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
        mask_row = ((size + 31) // 32) * 4
        andmask = bytes(mask_row * size)
        header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        images.append(header + xor + andmask)
    offset = 6 + 16 * len(images)
    out = struct.pack('<HHH', 0, 1, len(images))
    for (size, _), img in zip(sorted(pixels_by_size.items()), images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b''.join(images)


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


# Button pictures as outlines over the unit square: inside when <= 1.
OUTLINES = {
    'right': lambda x, y: max(-x, x, abs(y) * 2 / max(1e-6, 1 - x)) if x < 1 else 2,
    'left': lambda x, y: max(-x, x, abs(y) * 2 / max(1e-6, 1 + x)) if x > -1 else 2,
    'tick': lambda x, y: min(segment_distance(x, y, -0.75, 0.0, -0.2, 0.6),
                             segment_distance(x, y, -0.2, 0.6, 0.8, -0.65)) / 0.25,
    'cross': lambda x, y: max(abs(abs(x) - abs(y)) / 0.38, max(abs(x), abs(y)) / 1.05),
}


def draw(size, shape, colour):
    """A filled shape on a transparent square, with a darker rim."""
    r, g, b = colour
    rows = []
    c = (size - 1) / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x - c) / c, (y - c) / c
            if shape in OUTLINES:
                d = 0.95 * OUTLINES[shape](dx / 0.95, dy / 0.95)
            elif shape == 'circle':
                d = math.hypot(dx, dy)
            elif shape == 'triangle':
                d = max(dy, abs(dx) * 1.9 - (1 - dy) * 0.95 + 0.0) if dy > -0.9 else 2
                d = 2 if dy < -0.9 or abs(dx) > (dy + 0.9) / 1.9 * 1.05 else max(abs(dy), 0.0)
            elif shape == 'diamond':
                d = abs(dx) + abs(dy)
            else:  # square
                d = max(abs(dx), abs(dy))
            if d <= 0.82:
                row.append((r, g, b, 255))
            elif d <= 0.95:
                row.append((r // 2, g // 2, b // 2, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    # A light mark in the middle, so the kinds differ in shape as well as colour.
    m = size // 2
    for k in range(-size // 8, size // 8 + 1):
        for t in range(max(1, size // 16)):
            if 0 <= m + k < size and 0 <= m + t < size:
                rows[m + k][m + t - size // 32] = (255, 255, 255, 255)
    return rows


ICONS = [
    (800, 'about', 'circle', (200, 120, 30), False),
    # id, name, shape, colour, high resolution
    (1005, 'tarnwell', 'square', (40, 110, 200), False),
    (855, 'info_lo', 'circle', (40, 90, 220), False),
    (857, 'info_hi', 'circle', (40, 90, 220), True),
    (826, 'success_lo', 'circle', (30, 160, 60), False),
    (825, 'success_hi', 'circle', (30, 160, 60), True),
    (859, 'warning_lo', 'triangle', (230, 180, 20), False),
    (858, 'warning_hi', 'triangle', (230, 180, 20), True),
    (860, 'error_lo', 'diamond', (210, 40, 40), False),
    (861, 'error_hi', 'diamond', (210, 40, 40), True),
    (864, 'question_lo', 'circle', (120, 60, 180), False),
    (865, 'question_hi', 'circle', (120, 60, 180), True),
]

# Module, report and wait-popup icons: id, name, shape, colour, sizes.
MORE_ICONS = [
    (1031, 'card_information_64', 'circle', (40, 110, 200), (64,)),
    (1032, 'card_information_32', 'circle', (40, 110, 200), (32,)),
    (1033, 'card_information_16', 'circle', (40, 110, 200), (16,)),
    (1078, 'free_ram_64', 'square', (200, 120, 30), (64,)),
    (1079, 'free_ram_32', 'square', (200, 120, 30), (32,)),
    (1080, 'free_ram_16', 'square', (200, 120, 30), (16,)),
    (1117, 'outlook_cleanup_64', 'diamond', (60, 160, 90), (64,)),
    (1116, 'outlook_cleanup_32', 'diamond', (60, 160, 90), (32,)),
    (1118, 'outlook_cleanup_16', 'diamond', (60, 160, 90), (16,)),
    (1090, 'scan_disk_64', 'triangle', (170, 60, 160), (64,)),
    (1089, 'scan_disk_32', 'triangle', (170, 60, 160), (32,)),
    (1088, 'scan_disk_16', 'triangle', (170, 60, 160), (16,)),
    (1047, 'card_benchmark_64', 'circle', (30, 150, 170), (64,)),
    (1048, 'card_benchmark_32', 'circle', (30, 150, 170), (32,)),
    (1049, 'card_benchmark_16', 'circle', (30, 150, 170), (16,)),
    (893, 'fragmentation_status_64', 'square', (200, 60, 60), (64,)),
    (894, 'fragmentation_status_32', 'square', (200, 60, 60), (32,)),
    (895, 'fragmentation_status_16', 'square', (200, 60, 60), (16,)),
    (898, 'defragment_64', 'diamond', (120, 120, 40), (64,)),
    (897, 'defragment_32', 'diamond', (120, 120, 40), (32,)),
    (896, 'defragment_16', 'diamond', (120, 120, 40), (16,)),
    (966, 'slack_analysis_64', 'triangle', (40, 110, 200), (64,)),
    (967, 'slack_analysis_32', 'triangle', (40, 110, 200), (32,)),
    (968, 'slack_analysis_16', 'triangle', (40, 110, 200), (16,)),
    (881, 'format_64', 'circle', (200, 120, 30), (64,)),
    (884, 'format_32', 'circle', (200, 120, 30), (32,)),
    (885, 'format_16', 'circle', (200, 120, 30), (16,)),
    (1068, 'recover_bad_sectors_64', 'square', (60, 160, 90), (64,)),
    (1069, 'recover_bad_sectors_32', 'square', (60, 160, 90), (32,)),
    (1070, 'recover_bad_sectors_16', 'square', (60, 160, 90), (16,)),
    (823, 'ce_databases_64', 'diamond', (170, 60, 160), (64,)),
    (843, 'ce_databases_32', 'diamond', (170, 60, 160), (32,)),
    (819, 'ce_databases_16', 'diamond', (170, 60, 160), (16,)),
    (921, 'find_duplicate_files_64', 'triangle', (30, 150, 170), (64,)),
    (920, 'find_duplicate_files_32', 'triangle', (30, 150, 170), (32,)),
    (919, 'find_duplicate_files_16', 'triangle', (30, 150, 170), (16,)),
    (932, 'find_invalid_shortucts_64', 'circle', (200, 60, 60), (64,)),
    (931, 'find_invalid_shortucts_32', 'circle', (200, 60, 60), (32,)),
    (930, 'find_invalid_shortucts_16', 'circle', (200, 60, 60), (16,)),
    (899, 'large_files_64', 'square', (120, 120, 40), (64,)),
    (900, 'large_files_32', 'square', (120, 120, 40), (32,)),
    (901, 'large_files_16', 'square', (120, 120, 40), (16,)),
    (950, 'large_folders_64', 'diamond', (40, 110, 200), (64,)),
    (951, 'large_folders_32', 'diamond', (40, 110, 200), (32,)),
    (952, 'large_folders_16', 'diamond', (40, 110, 200), (16,)),
    (953, 'notification_queue_64', 'triangle', (200, 120, 30), (64,)),
    (954, 'notification_queue_32', 'triangle', (200, 120, 30), (32,)),
    (955, 'notification_queue_16', 'triangle', (200, 120, 30), (16,)),
    (999, 'file_system_cleanup_64', 'circle', (60, 160, 90), (64,)),
    (998, 'file_system_cleanup_32', 'circle', (60, 160, 90), (32,)),
    (996, 'file_system_cleanup_16', 'circle', (60, 160, 90), (16,)),
    (1002, 'registry_cleanup_64', 'square', (170, 60, 160), (64,)),
    (1003, 'registry_cleanup_32', 'square', (170, 60, 160), (32,)),
    (1004, 'registry_cleanup_16', 'square', (170, 60, 160), (16,)),
    (1074, 'uninstall_applications_64', 'diamond', (30, 150, 170), (64,)),
    (1073, 'uninstall_applications_32', 'diamond', (30, 150, 170), (32,)),
    (1084, 'relocate_64', 'triangle', (200, 60, 60), (64,)),
    (1083, 'relocate_32', 'triangle', (200, 60, 60), (32,)),
    (1085, 'relocate_16', 'triangle', (200, 60, 60), (16,)),
    (949, 'storage_cache_64', 'circle', (120, 120, 40), (64,)),
    (948, 'storage_cache_32', 'circle', (120, 120, 40), (32,)),
    (1086, 'storage_cache_16', 'circle', (120, 120, 40), (16,)),
    (906, 'rep_info_32', 'circle', (40, 90, 220), (32,)),
    (907, 'rep_info_16', 'circle', (40, 90, 220), (16,)),
    (910, 'rep_success_32', 'circle', (30, 160, 60), (32,)),
    (909, 'rep_success_16', 'circle', (30, 160, 60), (16,)),
    (912, 'rep_tools_32', 'square', (110, 110, 120), (32,)),
    (913, 'rep_tools_16', 'square', (110, 110, 120), (16,)),
    (917, 'rep_error_32', 'diamond', (210, 40, 40), (32,)),
    (918, 'rep_error_16', 'diamond', (210, 40, 40), (16,)),
    (804, 'rep_file_32', 'square', (230, 230, 210), (32,)),
    (802, 'rep_file_16', 'square', (230, 230, 210), (16,)),
    (805, 'rep_folder_32', 'square', (230, 190, 60), (32,)),
    (803, 'rep_folder_16', 'square', (230, 190, 60), (16,)),
    # Fragmentation status rows at or above the threshold: file, folder.
    (810, 'frag_file_16', 'diamond', (220, 80, 40), (16,)),
    (811, 'frag_file_32', 'diamond', (220, 80, 40), (32,)),
    (809, 'frag_folder_16', 'diamond', (230, 150, 30), (16,)),
    (812, 'frag_folder_32', 'diamond', (230, 150, 30), (32,)),
    (1006, 'rep_regkey_32', 'diamond', (90, 90, 200), (32,)),
    (1009, 'rep_regkey_16', 'diamond', (90, 90, 200), (16,)),
    (1007, 'rep_binary_16', 'triangle', (60, 140, 140), (16,)),
    (904, 'report_title_64', 'circle', (40, 110, 200), (64,)),
    (905, 'report_title_32', 'circle', (40, 110, 200), (32,)),
    (956, 'hourglass_64', 'triangle', (150, 110, 60), (64,)),
    (1059, 'hourglass_32', 'triangle', (150, 110, 60), (32,)),
    # Volume chooser rows: raw device, file store, network drive, RAM.
    (847, 'vol_card_16', 'square', (70, 100, 150), (16,)),
    (1021, 'vol_card_32', 'square', (70, 100, 150), (32,)),
    (848, 'vol_store_16', 'square', (150, 150, 160), (16,)),
    (849, 'vol_store_32', 'square', (150, 150, 160), (32,)),
    (852, 'vol_network_16', 'circle', (40, 140, 120), (16,)),
    (850, 'vol_network_32', 'circle', (40, 140, 120), (32,)),
    (1050, 'vol_ram_16', 'diamond', (200, 120, 30), (16,)),
    (1051, 'vol_ram_32', 'diamond', (200, 120, 30), (32,)),
    # Scan Disk warning rows.
    (1037, 'rep_warning_16', 'triangle', (230, 180, 20), (16,)),
    (1036, 'rep_warning_32', 'triangle', (230, 180, 20), (32,)),
    # Settings page titles: debug, sounds, user interface.
    (946, 'sett_debug_64', 'square', (110, 110, 120), (64,)),
    (947, 'sett_debug_32', 'square', (110, 110, 120), (32,)),
    (1025, 'sett_sounds_64', 'circle', (60, 160, 90), (64,)),
    (1026, 'sett_sounds_32', 'circle', (60, 160, 90), (32,)),
    (1023, 'sett_ui_64', 'diamond', (40, 110, 200), (64,)),
    (1022, 'sett_ui_32', 'diamond', (40, 110, 200), (32,)),
    # Card information categories: device, volume, boot sector, statistics.
    (1042, 'ci_device_16', 'square', (70, 100, 150), (16,)),
    (1040, 'ci_device_32', 'square', (70, 100, 150), (32,)),
    (1043, 'ci_volume_16', 'circle', (40, 110, 200), (16,)),
    (1041, 'ci_volume_32', 'circle', (40, 110, 200), (32,)),
    (1034, 'ci_bpb_16', 'diamond', (120, 120, 40), (16,)),
    (1035, 'ci_bpb_32', 'diamond', (120, 120, 40), (32,)),
    (1046, 'ci_stats_16', 'triangle', (60, 160, 90), (16,)),
    (1045, 'ci_stats_32', 'triangle', (60, 160, 90), (32,)),
    # Database viewer rows: database, property.
    (822, 'cedb_db_32', 'diamond', (170, 60, 160), (32,)),
    (840, 'cedb_db2_16', 'diamond', (120, 60, 170), (16,)),
    (839, 'cedb_db2_32', 'diamond', (120, 60, 170), (32,)),
    (820, 'cedb_prop_16', 'square', (110, 110, 120), (16,)),
    (821, 'cedb_prop_32', 'square', (110, 110, 120), (32,)),
    # Notification queue rows by kind (time, classic time, period, event), then with an issue.
    (962, 'nq_time_16', 'circle', (40, 110, 200), (16,)),
    (958, 'nq_time_32', 'circle', (40, 110, 200), (32,)),
    (963, 'nq_classic_16', 'square', (40, 110, 200), (16,)),
    (959, 'nq_classic_32', 'square', (40, 110, 200), (32,)),
    (965, 'nq_period_16', 'diamond', (40, 110, 200), (16,)),
    (961, 'nq_period_32', 'diamond', (40, 110, 200), (32,)),
    (964, 'nq_event_16', 'triangle', (60, 160, 90), (16,)),
    (960, 'nq_event_32', 'triangle', (60, 160, 90), (32,)),
    (1109, 'nq_time_issue_16', 'circle', (210, 40, 40), (16,)),
    (1108, 'nq_time_issue_32', 'circle', (210, 40, 40), (32,)),
    (1110, 'nq_period_issue_16', 'diamond', (210, 40, 40), (16,)),
    (1111, 'nq_period_issue_32', 'diamond', (210, 40, 40), (32,)),
    (1113, 'nq_unused_16', 'square', (210, 40, 40), (16,)),
    (1112, 'nq_unused_32', 'square', (210, 40, 40), (32,)),
    (1114, 'nq_event_issue_16', 'triangle', (210, 40, 40), (16,)),
    (1115, 'nq_event_issue_32', 'triangle', (210, 40, 40), (32,)),
    # Outlook cleanup rows: mail record, mail file, attachment file,
    # appointment, contact, task (high resolution, then other screens).
    (1123, 'pim_mail_record_32', 'square', (110, 110, 120), (32,)),
    (1119, 'pim_mail_record_16', 'square', (110, 110, 120), (16,)),
    (1128, 'pim_mail_file_32', 'circle', (200, 120, 30), (32,)),
    (1129, 'pim_mail_file_16', 'circle', (200, 120, 30), (16,)),
    (1127, 'pim_attachment_32', 'triangle', (170, 60, 160), (32,)),
    (1130, 'pim_attachment_16', 'triangle', (170, 60, 160), (16,)),
    (1124, 'pim_appointment_32', 'diamond', (40, 110, 200), (32,)),
    (1120, 'pim_appointment_16', 'diamond', (40, 110, 200), (16,)),
    (1125, 'pim_contact_32', 'circle', (60, 160, 90), (32,)),
    (1121, 'pim_contact_16', 'circle', (60, 160, 90), (16,)),
    (1126, 'pim_task_32', 'square', (200, 60, 60), (32,)),
    (1122, 'pim_task_16', 'square', (200, 60, 60), (16,)),
    # Relocation step rows: scheduled, running, done (high resolution, then
    # other screens; running's high-resolution picture is the hourglass).
    (976, 'reloc_scheduled_32', 'circle', (150, 150, 160), (32,)),
    (978, 'reloc_scheduled_16', 'circle', (150, 150, 160), (16,)),
    (1060, 'reloc_running_16', 'triangle', (150, 110, 60), (16,)),
    (1062, 'reloc_done_32', 'circle', (30, 160, 60), (32,)),
    (1061, 'reloc_done_16', 'circle', (30, 160, 60), (16,)),
]

# Standard-button pictures: id, name, shape, colour, sizes (32 for high
# resolution, 16 otherwise).
BUTTON_ICONS = [
    (1017, 'btn_next_32', 'right', (40, 150, 60), (32,)),
    (1015, 'btn_next_16', 'right', (40, 150, 60), (16,)),
    (1016, 'btn_back_32', 'left', (40, 150, 60), (32,)),
    (1014, 'btn_back_16', 'left', (40, 150, 60), (16,)),
    (842, 'btn_ok_32', 'tick', (30, 160, 60), (32,)),
    (841, 'btn_ok_16', 'tick', (30, 160, 60), (16,)),
    (866, 'btn_no_32', 'cross', (210, 40, 40), (32,)),
    (867, 'btn_no_16', 'cross', (210, 40, 40), (16,)),
    (890, 'btn_yes_to_all_32', 'tick', (40, 90, 220), (32,)),
    (892, 'btn_yes_to_all_16', 'tick', (40, 90, 220), (16,)),
    (889, 'btn_no_to_all_32', 'cross', (150, 30, 120), (32,)),
    (891, 'btn_no_to_all_16', 'cross', (150, 30, 120), (16,)),
    (1019, 'btn_cancel_32', 'circle', (220, 90, 30), (32,)),
    (1018, 'btn_cancel_16', 'circle', (220, 90, 30), (16,)),
    (863, 'btn_close_32', 'square', (40, 110, 200), (32,)),
    (862, 'btn_close_16', 'square', (40, 110, 200), (16,)),
    (818, 'btn_info_32', 'circle', (40, 90, 220), (32,)),
    (814, 'btn_info_16', 'circle', (40, 90, 220), (16,)),
    (835, 'btn_defragment_32', 'diamond', (120, 120, 40), (32,)),
    (836, 'btn_defragment_16', 'diamond', (120, 120, 40), (16,)),
    (1000, 'btn_delete_32', 'cross', (170, 30, 30), (32,)),
    (1001, 'btn_delete_16', 'cross', (170, 30, 30), (16,)),
    # Database viewer navigation: first, previous, go to, next, last.
    (1096, 'btn_db_first_16', 'left', (110, 110, 120), (16,)),
    (1101, 'btn_db_first_32', 'left', (110, 110, 120), (32,)),
    (1098, 'btn_db_prev_16', 'left', (40, 150, 60), (16,)),
    (1103, 'btn_db_prev_32', 'left', (40, 150, 60), (32,)),
    (1099, 'btn_db_goto_16', 'tick', (40, 90, 220), (16,)),
    (1104, 'btn_db_goto_32', 'tick', (40, 90, 220), (32,)),
    (1095, 'btn_db_next_16', 'right', (40, 150, 60), (16,)),
    (1100, 'btn_db_next_32', 'right', (40, 150, 60), (32,)),
    (1097, 'btn_db_last_16', 'right', (110, 110, 120), (16,)),
    (1102, 'btn_db_last_32', 'right', (110, 110, 120), (32,)),
]

# Header-bar button strips: id, name, picture size; three pictures each
# ("Show", "Shortcuts", power).
# Folder picker pictures: 16x16 and 32x32 ids of each, name, shape, colour.
FOLDER_PICTURES = [
    (2129, 2130, 'ft_unknown', 'square', (150, 150, 150)),
    (2131, 2132, 'ft_folder', 'square', (230, 190, 60)),
    (2133, 2134, 'ft_folder_open', 'diamond', (230, 190, 60)),
    (2135, 2136, 'ft_my_documents', 'square', (40, 110, 200)),
    (2137, 2138, 'ft_my_music', 'circle', (170, 60, 160)),
    (2139, 2140, 'ft_my_pictures', 'square', (60, 160, 90)),
    (2141, 2142, 'ft_windows', 'square', (30, 150, 170)),
    (2143, 2144, 'ft_my_videos', 'triangle', (200, 60, 60)),
    (2145, 2146, 'ft_program_files', 'square', (120, 120, 40)),
    (2147, 2148, 'ft_templates', 'diamond', (40, 110, 200)),
    (2149, 2150, 'ft_application_data', 'square', (200, 120, 30)),
    (2151, 2152, 'ft_device', 'circle', (40, 90, 220)),
    (2153, 2154, 'ft_device_open', 'circle', (30, 160, 60)),
]

HEADER_STRIPS = [(870, 'header_buttons_16', 16), (871, 'header_buttons_32', 32)]
HEADER_PICTURES = [('square', (40, 110, 200)), ('diamond', (200, 120, 30)), ('circle', (210, 40, 40))]


def bmp(rows):
    """24-bit bottom-up BMP file from rows of (r, g, b, a) over a white ground."""
    w, h = len(rows[0]), len(rows)
    stride = (w * 3 + 3) // 4 * 4
    data = b''
    for row in reversed(rows):
        line = b''.join(bytes((int(b * a / 255 + 255 * (255 - a) / 255), int(g * a / 255 + 255 * (255 - a) / 255),
                               int(r * a / 255 + 255 * (255 - a) / 255))) for (r, g, b, a) in row)
        data += line + bytes(stride - len(line))
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 14 + 40) + header + data


SOUNDS = [('Notice', 660, 120), ('Warn', 440, 160), ('Error', 220, 200), ('Launch', 880, 90)]


def wav(freq, ms, rate=8000):
    n = rate * ms // 1000
    data = bytes(int(128 + 60 * math.sin(2 * math.pi * freq * i / rate) * min(1, (n - i) / 200)) for i in range(n))
    return (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE' +
            b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate, 1, 8) +
            b'data' + struct.pack('<I', len(data)) + data)


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, 'Sounds'), exist_ok=True)
    lines = ['// Generated by make_art.py: tarnwell\'s own icons.']
    for rid, name, shape, colour, hires in ICONS:
        sizes = {64: draw(64, shape, colour)} if hires else {32: draw(32, shape, colour), 16: draw(16, shape, colour)}
        path = os.path.join(out, name + '.ico')
        with open(path, 'wb') as f:
            f.write(ico(sizes))
        lines.append('%d ICON "%s"' % (rid, path.replace('\\', '/')))
    for rid, name, shape, colour, sizes in MORE_ICONS + BUTTON_ICONS:
        path = os.path.join(out, name + '.ico')
        with open(path, 'wb') as f:
            f.write(ico({n: draw(n, shape, colour) for n in sizes}))
        lines.append('%d ICON "%s"' % (rid, path.replace('\\', '/')))
    for small_id, large_id, name, shape, colour in FOLDER_PICTURES:
        for rid, size in ((small_id, 16), (large_id, 32)):
            path = os.path.join(out, '%s_%d.ico' % (name, size))
            with open(path, 'wb') as f:
                f.write(ico({size: draw(size, shape, colour)}))
            lines.append('%d ICON "%s"' % (rid, path.replace('\\', '/')))
    for rid, name, size in HEADER_STRIPS:
        pictures = [draw(size, shape, colour) for shape, colour in HEADER_PICTURES]
        rows = [sum((p[y] for p in pictures), []) for y in range(size)]
        path = os.path.join(out, name + '.bmp')
        with open(path, 'wb') as f:
            f.write(bmp(rows))
        lines.append('%d BITMAP "%s"' % (rid, path.replace('\\', '/')))
    with open(os.path.join(out, 'art.rc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    for name, freq, ms in SOUNDS:
        with open(os.path.join(out, 'Sounds', name + '.wav'), 'wb') as f:
            f.write(wav(freq, ms))


if __name__ == '__main__':
    main()
