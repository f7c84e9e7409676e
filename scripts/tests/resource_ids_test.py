#!/usr/bin/env python3
"""The resource id check on small scripts with clashes planted in them."""
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resource_ids.py')


def run(files, scripts, headers=(), options=()):
    """Writes the files into a fresh folder and checks the scripts there."""
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            with open(os.path.join(d, name), 'w', encoding='utf-8') as f:
                f.write(textwrap.dedent(text))
        args = [sys.executable, SCRIPT] + [os.path.join(d, s) for s in scripts] + list(options)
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


# A program in English and two languages by the suite's rule (id + 1000 x language).
TRANSLATED_RC = '''
    #pragma code_page(65001)
    #define IDS_TITLE 2
    #define IDS_COUNT 3
    #define IDS_CLASS 4
    #define IDD_MAIN 500
    #define IDR_BAR 501
    LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
    IDD_MAIN DIALOG 0, 0, 100, 50
    BEGIN
    END
    IDR_BAR RCDATA
    BEGIN
        0, 1
    END
    STRINGTABLE
    BEGIN
        IDS_TITLE "Title"
        IDS_COUNT "Deleted %d files - a total of %d KB in %s."
        IDS_CLASS "MAINCLASS"
        40033 "OK"
    END
    LANGUAGE LANG_GERMAN, SUBLANG_GERMAN
    STRINGTABLE
    BEGIN
        7002 "Titel"
        7003 "%d Dateien gelöscht, insgesamt %d KB in %s."
    END
    7501 RCDATA
    BEGIN
        0, 1
    END
    LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL
    STRINGTABLE
    BEGIN
        4002 L"\\x6a19\\x984c"
        4003 "已刪除 %d 個檔案，共 %d KB，位於 %s。"
    END
    4501 RCDATA
    BEGIN
        0, 1
    END
'''
LANGUAGES = ['--languages', '4,7', '--untranslated', '4']


class TranslationTest(unittest.TestCase):
    def test_complete_translations_pass(self):
        rc, out = run({'Main.rc': TRANSLATED_RC}, ['Main.rc'], options=LANGUAGES)
        self.assertEqual(rc, 0, out)
        self.assertIn('6 translated resources in languages 4,7 checked, 0 faults', out)

    def test_planted_faults_are_named(self):
        cases = [
            ('a language the program must ship is missing', ['--languages', '4,7,12', '--untranslated', '4'],
             TRANSLATED_RC,
             ['string 2 at Main.rc has no translation for language 12',
              'string 3 at Main.rc has no translation for language 12',
              'rcdata 501 at Main.rc has no translation for language 12']),
            ('a string left out', LANGUAGES, TRANSLATED_RC.replace('        7002 "Titel"\n', ''),
             ['string 2 at Main.rc has no translation for language 7']),
            ('a string that must be translated', ['--languages', '4,7'], TRANSLATED_RC,
             ['string 4 at Main.rc has no translation for language 4',
              'string 4 at Main.rc has no translation for language 7']),
            ('a menu bar left out', LANGUAGES, TRANSLATED_RC.replace('    4501 RCDATA', '    4502 RCDATA'),
             ['rcdata 4502 at Main.rc (language 4) has no English rcdata 502',
              'rcdata 501 at Main.rc has no translation for language 4']),
            ('a translation without an English original', LANGUAGES,
             TRANSLATED_RC.replace('7003 "%d', '7005 "%d'),
             ['string 7005 at Main.rc (language 7) has no English string 5',
              'string 3 at Main.rc has no translation for language 7']),
            ('a format field lost', LANGUAGES, TRANSLATED_RC.replace('insgesamt %d KB in %s.', 'insgesamt %d KB.'),
             ['string 7003 at Main.rc (language 7) has format fields %d %d; English 3 at Main.rc has %d %d %s']),
            ('format fields swapped', LANGUAGES, TRANSLATED_RC.replace('%d 個檔案，共 %d KB，位於 %s', '%s 的 %d 個檔案，共 %d KB'),
             ['string 4003 at Main.rc (language 4) has format fields %s %d %d; '
              'English 3 at Main.rc has %d %d %s']),
        ]
        for what, options, script, expected in cases:
            with self.subTest(what):
                rc, out = run({'Main.rc': script}, ['Main.rc'], options=options)
                out = re.sub(r'Main\.rc:\d+', 'Main.rc', out)
                self.assertEqual(rc, 1, out)
                for fault in expected:
                    self.assertIn('translation: ' + fault + '\n', out)
                self.assertEqual(out.count('translation: '), len(expected), out)

    def test_each_script_starts_in_english_and_the_id_tells_the_language(self):
        # Pages.rc ends in German; Strings.rc, compiled on its own, is English
        # again. Its German strings sit under the English tag but count by id.
        pages = '''
            #define IDD_PAGE 171
            IDD_PAGE DIALOG 0, 0, 10, 10
            BEGIN
            END
            LANGUAGE LANG_GERMAN, SUBLANG_GERMAN
            7171 DIALOG 0, 0, 10, 10
            BEGIN
            END
        '''
        strings = '''
            STRINGTABLE
            BEGIN
                2 "Title"
                7002 "Titel"
            END
        '''
        rc, out = run({'Pages.rc': pages, 'Strings.rc': strings}, ['Pages.rc', 'Strings.rc'],
                      options=['--languages', '7'])
        self.assertEqual(rc, 0, out)
        rc, out = run({'Pages.rc': pages, 'Strings.rc': strings}, ['Pages.rc', 'Strings.rc'],
                      options=['--languages', '7,12'])
        self.assertEqual(rc, 1, out)
        out = re.sub(r'\.rc:\d+', '.rc', out)
        self.assertIn('translation: string 2 at Strings.rc has no translation for language 12\n', out)
        self.assertIn('translation: dialog 171 at Pages.rc has no translation for language 12\n', out)
        self.assertEqual(out.count('translation: '), 2, out)

    def test_the_platform_picking_the_language(self):
        # Translations at the English ids under their LANGUAGE statements.
        script = '''
            LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
            STRINGTABLE
            BEGIN
                1 "Setup"
                3 "Setup failed: %s"
                20 "quil.ini"
            END
            LANGUAGE LANG_FRENCH, SUBLANG_FRENCH
            STRINGTABLE
            BEGIN
                1 "Installation"
                3 "Échec de l'installation : %s"
                20 "quil.ini"
            END
        '''
        rc, out = run({'Main.rc': script}, ['Main.rc'], options=['--same-ids', '--languages', '12'])
        self.assertEqual(rc, 0, out)
        self.assertIn('0 clashes', out)
        # A language missing, and a string missing in a language: no English fallback then.
        french_20 = script.rindex('20 "quil.ini"')
        rc, out = run({'Main.rc': script[:french_20] + script[french_20 + len('20 "quil.ini"'):]},
                      ['Main.rc'], options=['--same-ids', '--languages', '7,12'])
        self.assertEqual(rc, 1, out)
        out = re.sub(r'Main\.rc:\d+', 'Main.rc', out)
        for fault in ['string 1 at Main.rc has no translation for language 7',
                      'string 3 at Main.rc has no translation for language 7',
                      'string 20 at Main.rc has no translation for language 7',
                      'string 20 at Main.rc has no translation for language 12']:
            self.assertIn('translation: ' + fault + '\n', out)
        self.assertEqual(out.count('translation: '), 4, out)

if __name__ == '__main__':
    unittest.main()
