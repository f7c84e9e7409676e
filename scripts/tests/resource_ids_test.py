#!/usr/bin/env python3
"""The resource id check on small scripts with clashes planted in them."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resource_ids.py')


def run(files, scripts, headers=()):
    """Writes the files into a fresh folder and checks the scripts there."""
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            with open(os.path.join(d, name), 'w') as f:
                f.write(textwrap.dedent(text))
        args = [sys.executable, SCRIPT] + [os.path.join(d, s) for s in scripts]
        if headers:
            args += ['--headers'] + [os.path.join(d, h) for h in headers]
        p = subprocess.run(args, capture_output=True, text=True)
        return p.returncode, p.stdout.replace(d + os.sep, '') + p.stderr


MAIN_RES = '''
    #define IDS_HELLO 100
    #define IDD_MAIN 200
    #define IDC_OK 1001
    #define IDC_TEXT 1002
    #define IDI_APP 1005
    #define IDB_PICTURE 1005
'''
MAIN_RC = '''
    #include <windows.h>
    #include "MainRes.h"
    IDI_APP ICON "app.ico"
    IDB_PICTURE BITMAP "picture.bmp"
    STRINGTABLE
    BEGIN
        IDS_HELLO "Hello"
    END
    IDD_MAIN DIALOG 0, 0, 100, 50
    BEGIN
        PUSHBUTTON "OK", IDC_OK, 1, 1, 40, 12
        LTEXT "", IDC_TEXT, 1, 20, 90, 8
        LTEXT "static", -1, 1, 30, 90, 8
        LTEXT "static", IDC_STATIC, 1, 40, 90, 8
    END
'''


class ResourceIdsTest(unittest.TestCase):
    def test_clean_program_passes(self):
        # An icon and a bitmap share 1005: different kinds, no clash.
        rc, out = run({'MainRes.h': MAIN_RES, 'Main.rc': MAIN_RC}, ['Main.rc'])
        self.assertEqual(rc, 0, out)
        self.assertIn('0 clashes', out)

    def test_planted_clashes_are_named_with_both_places(self):
        cases = [
            ('a string of another header',
             {'Other.h': '#define IDS_OTHER 100\n',
              'Other.rc': '#include "Other.h"\nSTRINGTABLE\nBEGIN\n    IDS_OTHER "Other"\nEND\n'},
             'string id 100: IDS_HELLO at Main.rc:8 and IDS_OTHER at Other.rc:4'),
            ('a second dialog template',
             {'Other.rc': '#include "MainRes.h"\nIDD_SECOND DIALOG 0, 0, 10, 10\nBEGIN\nEND\n',
              'MainRes.h': MAIN_RES + '#define IDD_SECOND 200\n'},
             'dialog id 200: IDD_MAIN at Main.rc:10 and IDD_SECOND at Other.rc:2'),
            ('a second control of one dialog',
             {'Main.rc': MAIN_RC.replace('IDC_TEXT, 1, 20', 'IDC_OK, 1, 20')},
             'control id 1001 in dialog IDD_MAIN: IDC_OK at Main.rc:12 and IDC_OK at Main.rc:13'),
            ('a name given two values',
             {'Other.h': '#define IDS_HELLO 101\n', 'Other.rc': '#include "Other.h"\n'},
             'IDS_HELLO is 100 at MainRes.h:2 and 101 at Other.h:1'),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                all_files = {'MainRes.h': MAIN_RES, 'Main.rc': MAIN_RC}
                all_files.update(files)
                scripts = ['Main.rc'] + (['Other.rc'] if 'Other.rc' in files else [])
                rc, out = run(all_files, scripts)
                self.assertEqual(rc, 1, out)
                self.assertIn('clash: ' + expected, out)
                self.assertIn('1 clash\n', out)

    def test_one_id_in_two_dialogs_is_no_clash(self):
        second = MAIN_RC + '''
            IDD_SECOND DIALOG 0, 0, 10, 10
            BEGIN
                PUSHBUTTON "OK", IDC_OK, 1, 1, 40, 12
            END
        '''
        rc, out = run({'MainRes.h': MAIN_RES + '#define IDD_SECOND 201\n', 'Main.rc': second}, ['Main.rc'])
        self.assertEqual(rc, 0, out)

    def test_a_missing_script_fails_instead_of_passing_unread(self):
        rc, out = run({'Main.rc': '#include "art.rc"\n'}, ['Main.rc'])
        self.assertEqual(rc, 2, out)
        self.assertIn('"art.rc", which is not there', out)


if __name__ == '__main__':
    unittest.main()
