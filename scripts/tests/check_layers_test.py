#!/usr/bin/env python3
"""The layer check on small trees with crossings planted in them."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'check_layers.py')


def run(files):
    """Writes the files into a fresh tree and checks its includes."""
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            path = os.path.join(d, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        p = subprocess.run([sys.executable, SCRIPT, d], capture_output=True, text=True)
        return p.returncode, p.stdout


# One header in each place a file may reach for.
HEADERS = {
    'clock/engine/ClockThing.h': '',
    'clock/dialogs/ClockPage.h': '',
    'maintenance/engines/MaintThing.h': '',
    'maintenance/settings/MaintCfg.h': '',
    'suite/launcher/include/LauncherShared.h': '',
    'suite/linkstrip/include/StripThing.h': '',
    'system/SharedThing.h': '',
    'storage/disk/DiskThing.h': '',
    'ui/controls/Control.h': '',
}


class ProductFolders(unittest.TestCase):
    def test_crossings(self):
        cases = [
            # (file, included header, problem expected)
            ('maintenance/engines/A.cpp', 'ClockThing.h', True),
            ('maintenance/app/A.cpp', 'ClockPage.h', True),
            ('clock/app/A.cpp', 'MaintThing.h', True),
            ('clock/engine/tests/a_test.cpp', 'MaintCfg.h', True),
            ('suite/power/x/A.cpp', 'StripThing.h', True),
            ('storage/analysis/A.cpp', 'MaintThing.h', True),
            ('ui/controls/A.cpp', 'ClockThing.h', True),
            # What the products share, and a product's own headers.
            ('clock/engine/A.cpp', 'SharedThing.h', False),
            ('maintenance/engines/A.cpp', 'DiskThing.h', False),
            ('suite/power/x/A.cpp', 'LauncherShared.h', False),
            ('suite/linkstrip/src/A.cpp', 'StripThing.h', False),
            ('maintenance/app/A.cpp', 'MaintCfg.h', False),
            ('clock/app/A.cpp', 'ClockPage.h', False),
            # A shared folder's tests may drive it with a product's settings.
            ('storage/disk/tests/a_test.cpp', 'MaintCfg.h', False),
        ]
        for source, header, bad in cases:
            with self.subTest(source=source, header=header):
                files = dict(HEADERS)
                files[source] = '#include "%s"\n' % header
                code, out = run(files)
                self.assertEqual(code != 0, bad, out)
                self.assertEqual(source + ':1:' in out, bad, out)

    def test_a_name_in_the_own_product_is_the_own_header(self):
        files = dict(HEADERS)
        files['clock/engine/Common.h'] = ''
        files['maintenance/engines/Common.h'] = ''
        files['clock/app/A.cpp'] = '#include "Common.h"\n'
        self.assertEqual(run(files), (0, 'layers: 0 problem(s)\n'))

    def test_the_layer_rule_still_holds(self):
        files = dict(HEADERS)
        files['storage/disk/A.cpp'] = '#include "Control.h"\n'
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn('storage/disk/A.cpp:1: engines file includes Control.h of the controls layer', out)


if __name__ == '__main__':
    unittest.main()
