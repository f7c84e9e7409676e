#!/usr/bin/env python3
"""The layer check on small trees with crossings planted in them."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'check_layers.py')


def run(files, build=False):
    """Writes the files into a fresh tree and checks its sources; with build,
    also the libraries its CMake files give."""
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            path = os.path.join(d, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        p = subprocess.run([sys.executable, SCRIPT, d] + ([os.path.join(d, 'build')] if build else []),
                           capture_output=True, text=True)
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
            # A shared folder's tests as well.
            ('storage/disk/tests/a_test.cpp', 'MaintCfg.h', True),
            # What the products share, and a product's own headers.
            ('clock/engine/A.cpp', 'SharedThing.h', False),
            ('maintenance/engines/A.cpp', 'DiskThing.h', False),
            ('suite/power/x/A.cpp', 'LauncherShared.h', False),
            ('suite/linkstrip/src/A.cpp', 'StripThing.h', False),
            ('maintenance/app/A.cpp', 'MaintCfg.h', False),
            ('clock/app/A.cpp', 'ClockPage.h', False),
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


class Arguments(unittest.TestCase):
    def test_wrong_arguments_are_refused(self):
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, 'empty'))
            os.makedirs(os.path.join(d, 'tree', 'ui', 'controls'))
            with open(os.path.join(d, 'tree', 'ui', 'controls', 'A.cpp'), 'w') as f:
                f.write('#include "A.h"\n')
            cases = [
                # (arguments, exit code, text on stdout, text on stderr)
                (['--help'], 0, 'check_layers.py <source dir>', ''),
                (['-h', os.path.join(d, 'tree')], 0, 'check_layers.py <source dir>', ''),
                ([], 1, '', 'usage: check_layers.py'),
                ([os.path.join(d, 'missing')], 1, '', 'no such source folder'),
                ([os.path.join(d, 'empty')], 1, '', "holds none of the layers' folders"),
                # A tree without the layers beside one with them.
                ([os.path.join(d, 'tree', 'ui')], 1, '', "holds none of the layers' folders"),
                (['--quick', os.path.join(d, 'tree')], 1, '', 'unknown option --quick'),
                ([os.path.join(d, 'tree'), 'b', 'c'], 1, '', 'usage: check_layers.py'),
                ([os.path.join(d, 'tree')], 0, 'layers: 0 problem(s)', ''),
            ]
            for args, code, out, err in cases:
                with self.subTest(args=args):
                    p = subprocess.run([sys.executable, SCRIPT] + args, capture_output=True, text=True)
                    self.assertEqual(p.returncode, code, p.stdout + p.stderr)
                    self.assertIn(out, p.stdout)
                    self.assertIn(err, p.stderr)
                    if code:
                        self.assertNotIn('problem(s)', p.stdout)


class SharedHeaders(unittest.TestCase):
    # A shared header and a product's engine, as the system services were split.
    HEADER = """#pragma once
class CSystem {
public:
    static void Facts();
    static BOOL Restart(DWORD eMode, int nUnused = 0);
    static BOOL Exec(LPCWSTR pszFile, HWND hOwner);
    static BOOL Exec(LPCWSTR pszFile);
    static int s_nApps;
    void Draw() { Facts(); }
    virtual void Paint() = 0;
};
namespace sys {
CString ProgramPath();
extern DWORD g_dwLastError;
}
"""
    SHARED = """#include "System.h"
void CSystem::Facts() {}
BOOL CSystem::Restart(DWORD eMode, int) { return FALSE; }
BOOL CSystem::Exec(LPCWSTR pszFile, HWND hOwner) { return FALSE; }
BOOL CSystem::Exec(LPCWSTR pszFile) { return Exec(pszFile, NULL); }
int CSystem::s_nApps = 0;
namespace sys {
CString ProgramPath() { return CString(); }
DWORD g_dwLastError;
}
"""

    def test_symbols_only_a_product_defines(self):
        cases = [
            # (shared definition left out, the product's file, symbol refused and its lines
            # in the header and the product's file)
            ('BOOL CSystem::Restart(DWORD eMode, int) { return FALSE; }\n',
             'BOOL CSystem::Restart(DWORD eMode, int)\n{\n    return TRUE;\n}\n', ('CSystem::Restart', 5, 2)),
            # One overload of two; the shared one stays.
            ('BOOL CSystem::Exec(LPCWSTR pszFile) { return Exec(pszFile, NULL); }\n',
             'BOOL CSystem::Exec(LPCWSTR pszFile) { return TRUE; }\n', ('CSystem::Exec', 7, 2)),
            ('int CSystem::s_nApps = 0;\n', 'int CSystem::s_nApps;\n', ('CSystem::s_nApps', 8, 2)),
            ('CString ProgramPath() { return CString(); }\n',
             'namespace sys {\nCString ProgramPath() { return L"x"; }\n}\n', ('sys::ProgramPath', 13, 3)),
            ('DWORD g_dwLastError;\n', 'DWORD sys::g_dwLastError = 0;\n', ('sys::g_dwLastError', 14, 2)),
            # Left undefined, or defined in a product's own names.
            ('void CSystem::Facts() {}\n', '', None),
            ('void CSystem::Facts() {}\n', 'static void Facts() {}\nnamespace { void Facts() {} }\n', None),
            ('BOOL CSystem::Restart(DWORD eMode, int) { return FALSE; }\n',
             'namespace tarnwell {\nBOOL CSystem::Restart(DWORD eMode, int) { return TRUE; }\n}\n', None),
        ]
        for left_out, product, refused in cases:
            with self.subTest(product=product):
                files = dict(HEADERS)
                files['foundation/System.h'] = self.HEADER
                files['foundation/System.cpp'] = self.SHARED.replace(left_out, '')
                files['maintenance/engines/System.cpp'] = '#include "System.h"\n' + product
                code, out = run(files)
                self.assertEqual(code != 0, bool(refused), out)
                if refused:
                    self.assertIn('foundation/System.h:%d: shared header declares %s, which only the product '
                                  'maintenance defines (maintenance/engines/System.cpp:%d)'
                                  % (refused[1], refused[0], refused[2]), out)

    def test_a_product_class_of_the_same_name_through_its_namespace(self):
        files = dict(HEADERS)
        files['foundation/System.h'] = self.HEADER
        files['foundation/System.cpp'] = self.SHARED.replace('void CSystem::Facts() {}\n', '')
        files['clock/engine/System.h'] = 'namespace clock {\nclass CSystem {\n    static void Facts();\n};\n}\n'
        files['clock/engine/System.cpp'] = ('#include "clock/engine/System.h"\nusing namespace clock;\n'
                                            'void CSystem::Facts() {}\n')
        files['maintenance/engines/tests/system_test.cpp'] = 'void CSystem::Facts() {}\n'
        self.assertEqual(run(files), (0, 'layers: 0 problem(s)\n'))


class LayeredHeaders(unittest.TestCase):
    def test_declarations_only_a_higher_layer_defines(self):
        cases = [
            # (header, its declaration, file defining it, refused: (header layer, name, line in the
            # header, defining layer))
            ('foundation/Facts.h', 'void Facts();\n', 'system/Facts.cpp', ('foundation', 'Facts', 2, 'engines')),
            ('clock/engine/Engine.h', 'class CEngine {\n    BOOL Start();\n};\n', 'clock/app/App.cpp',
             ('engines', 'CEngine::Start', 3, 'programs')),
            ('storage/disk/Disk.h', 'extern int g_nDisk;\n', 'ui/controls/Ctl.cpp',
             ('engines', 'g_nDisk', 2, 'controls')),
            # Defined in its own layer or below, or only by tests above.
            ('foundation/Facts.h', 'void Facts();\n', 'foundation/Facts.cpp', None),
            ('clock/engine/Engine.h', 'class CEngine {\n    BOOL Start();\n};\n', 'clock/engine/Engine.cpp', None),
            ('system/Facts.h', 'void Facts();\n', 'platform/ce/Facts.cpp', None),
            ('foundation/Facts.h', 'void Facts();\n', 'maintenance/app/tests/facts_test.cpp', None),
        ]
        definitions = {'void Facts();\n': 'void Facts() {}\n',
                       'class CEngine {\n    BOOL Start();\n};\n': 'BOOL CEngine::Start() { return TRUE; }\n',
                       'extern int g_nDisk;\n': 'int g_nDisk = 0;\n'}
        for header, declaration, source, refused in cases:
            with self.subTest(header=header, source=source):
                files = dict(HEADERS)
                files[header] = '#pragma once\n' + declaration
                files[source] = definitions[declaration]
                code, out = run(files)
                self.assertEqual(code != 0, bool(refused), out)
                if refused:
                    self.assertIn('%s:%d: %s header declares %s, which only the %s layer above it defines (%s:1)'
                                  % (header, refused[2], refused[0], refused[1], refused[3], source), out)


class SharedTargets(unittest.TestCase):
    # A library in each folder, by the folder's last name; the cases link them.
    FOLDERS = ['storage/disk', 'storage/disk/tests', 'ui/controls', 'suite/launcher', 'suite/linkstrip',
               'clock/engine', 'maintenance/engines', 'maintenance/app']

    def tree(self, links):
        files = {'CMakeLists.txt': 'cmake_minimum_required(VERSION 3.20)\nproject(layers C)\n'
                                   + ''.join('add_subdirectory(%s)\n' % d for d in self.FOLDERS),
                 'cmake/mingw-w64.cmake': ''}
        for d in self.FOLDERS:
            files[d + '/a.c'] = 'int %s;\n' % d.replace('/', '_')
            files[d + '/CMakeLists.txt'] = 'add_library(%s STATIC a.c)\n' % d.split('/')[-1]
        for d, line in links:
            files[d + '/CMakeLists.txt'] += line + '\n'
        return files

    def test_shared_targets_linking_a_product(self):
        cases = [
            # (folder, its link, the target linking, and the line, library, product and
            # library's folder reported, or None)
            ('storage/disk', 'target_link_libraries(disk PRIVATE engines)', 'disk',
             (2, 'engines', 'maintenance', 'maintenance/engines')),
            # A shared folder's tests as well.
            ('storage/disk/tests',
             'add_executable(disk_test a.c)\ntarget_link_libraries(disk_test PRIVATE disk engine)', 'disk_test',
             (3, 'engine', 'clock', 'clock/engine')),
            # A link only for the dependents is found where the target is defined.
            ('ui/controls', 'target_link_libraries(controls INTERFACE app)', 'controls',
             (1, 'app', 'maintenance', 'maintenance/app')),
            ('suite/launcher', 'target_link_libraries(launcher PUBLIC linkstrip)', 'launcher',
             (2, 'linkstrip', 'suite/linkstrip', 'suite/linkstrip')),
            # Products linking what is shared and their own.
            ('maintenance/app',
             'add_executable(tarnwell a.c)\ntarget_link_libraries(tarnwell PRIVATE app disk controls)', 'tarnwell',
             None),
            ('maintenance/engines', 'target_link_libraries(engines PUBLIC controls)', 'engines', None),
            ('suite/linkstrip', 'target_link_libraries(linkstrip PRIVATE disk)', 'linkstrip', None),
        ]
        code, out = run(self.tree((d, line) for d, line, _, _ in cases), build=True)
        self.assertEqual(code, 1, out)
        for folder, line, target, reported in cases:
            with self.subTest(target=target):
                if reported:
                    self.assertIn('%s/CMakeLists.txt:%d: shared target %s links %s, a library of the product %s (%s)\n'
                                  % ((folder, reported[0], target) + reported[1:]), out)
                else:
                    self.assertNotIn('target %s links' % target, out)
        self.assertIn('layers: %d problem(s)' % sum(1 for c in cases if c[3]), out)
        clean = [(d, line) for d, line, _, reported in cases if not reported]
        self.assertEqual(run(self.tree(clean), build=True), (0, 'layers: 0 problem(s)\n'))


if __name__ == '__main__':
    unittest.main()
