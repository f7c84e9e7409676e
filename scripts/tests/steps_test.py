#!/usr/bin/env python3
"""The scripts' build step on a small build with a failing target, and the
benches building through it."""
import glob
import os
import re
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
STEPS = os.path.join(ROOT, 'scripts', 'steps.sh')

PROJECT = '''cmake_minimum_required(VERSION 3.20)
project(steps NONE)
add_custom_target(good COMMAND sh -c "echo built quietly")
add_custom_target(broken COMMAND sh -c "echo 'a.cpp:3: error: no such thing' >&2; exit 3")
'''


class BuildTargets(unittest.TestCase):
    def test_a_failed_build_says_what_the_compiler_said(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'CMakeLists.txt'), 'w') as f:
                f.write(PROJECT)
            build = os.path.join(d, 'build')
            subprocess.run(['cmake', '-S', d, '-B', build, '-G', 'Ninja'], check=True, capture_output=True)
            cases = [
                # (targets, exit code, on stdout, on stderr)
                (['good'], 0, 'after\n', ''),
                (['broken'], 1, '', 'a.cpp:3: error: no such thing'),
                (['good', 'broken'], 1, '', 'a.cpp:3: error: no such thing'),
                (['missing'], 1, '', 'missing'),
            ]
            for targets, code, out, err in cases:
                with self.subTest(targets=targets):
                    p = subprocess.run(['bash', '-c', 'set -eu; . "$0"; build_targets "$@"; echo after',
                                        STEPS, build] + targets, capture_output=True, text=True)
                    self.assertEqual(p.returncode, code, p.stdout + p.stderr)
                    self.assertEqual(p.stdout, out, p.stderr)
                    self.assertIn(err, p.stderr)
                    if code:
                        self.assertIn('FAIL: building %s in %s: exit ' % (' '.join(targets), build), p.stderr)


class Benches(unittest.TestCase):
    def test_every_bench_builds_through_the_step(self):
        benches = sorted(glob.glob(os.path.join(ROOT, 'bench', '*.sh')))
        self.assertTrue(benches)
        for path in benches:
            with self.subTest(bench=os.path.basename(path)):
                with open(path) as f:
                    text = f.read()
                own = [line for line in text.splitlines() if re.match(r'\s*cmake --build', line)]
                self.assertEqual(own, [], 'builds without build_targets, which keeps a failed build\'s messages')
                if 'build_targets' in text:
                    self.assertRegex(text, r'\. "\$ROOT/(scripts/steps|bench/lib)\.sh"')


if __name__ == '__main__':
    unittest.main()
