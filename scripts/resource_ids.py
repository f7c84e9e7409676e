#!/usr/bin/env python3
"""Fails when two resources of one kind share an id in what a program compiles.

    resource_ids.py [-I DIR]... SCRIPT.rc [SCRIPT.rc...] [--headers HEADER.h...]

Reads the resource scripts a program compiles, following their #include of
scripts and headers, and the program's resource headers. It reports:
  - two resources of one kind (string, dialog, icon, bitmap, menu, ...) with
    one id; a bitmap and an icon may share an id, they are different kinds;
  - two controls with one id in one dialog;
  - a name defined with two different values.
Each clash names both places.

With --languages (the primary language ids a program ships besides English)
it checks the translations too. They sit at id + 1000 x language under a
LANGUAGE statement of that language, or with --same-ids at the English ids
(the platform picking the language). It reports:
  - a translated resource without an English original of its kind;
  - an English string (but those --untranslated names), or a dialog, menu or
    menu bar that has a translation at all, missing in one of the languages;
  - a translated string whose format fields (%s, %d, ...) differ from the
    English one's, or come in another order.
Exit status 1 on a clash or a translation fault, 2 on a script that cannot
be read.
"""
import argparse
import os
import re
import sys

# Statement types that name a resource of their own kind; DIALOGEX is a
# DIALOG, MENUEX a MENU.
KINDS = {
    'DIALOG': 'dialog', 'DIALOGEX': 'dialog', 'MENU': 'menu', 'MENUEX': 'menu', 'ICON': 'icon',
    'BITMAP': 'bitmap', 'CURSOR': 'cursor', 'RCDATA': 'rcdata', 'ACCELERATORS': 'accelerators',
    'HTML': 'html', 'FONT': 'font', 'MESSAGETABLE': 'messagetable', 'VERSIONINFO': 'versioninfo',
}
# Dialog control statements and where their id stands: after the text, or first.
TEXT_CONTROLS = {'CONTROL', 'PUSHBUTTON', 'DEFPUSHBUTTON', 'LTEXT', 'RTEXT', 'CTEXT', 'CHECKBOX',
                 'AUTOCHECKBOX', 'RADIOBUTTON', 'AUTORADIOBUTTON', 'GROUPBOX', 'STATE3', 'AUTO3STATE',
                 'PUSHBOX', 'ICON'}
ID_CONTROLS = {'EDITTEXT', 'COMBOBOX', 'LISTBOX', 'SCROLLBAR'}
UNASSIGNED = {-1, 0xFFFF}
# Primary language ids of the LANGUAGE statements the suite writes.
LANG_NAMES = {'LANG_NEUTRAL': 0, 'LANG_CATALAN': 3, 'LANG_CHINESE': 4, 'LANG_GERMAN': 7, 'LANG_ENGLISH': 9,
              'LANG_SPANISH': 10, 'LANG_FRENCH': 12, 'LANG_ITALIAN': 16}
ENGLISH = 9
SUITE_LANGUAGES = (3, 4, 7, 10, 12, 16)
SCRIPT_START = '\0script'
# Kinds the language rule translates; menu bars are RCDATA.
TRANSLATED_KINDS = ('string', 'dialog', 'menu', 'rcdata')
FORMAT_FIELD = re.compile(r'%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|I64|I32|L)?[a-zA-Z])')


class Clash(Exception):
    pass


class Reader:
    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.defines = {}           # name -> (value, place)
        self.name_clashes = []
        self.seen_headers = set()
        self.lines = []             # (place, text) of every resource script line

    def find(self, name, base):
        for d in [base] + self.include_dirs:
            path = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(path):
                return path
        return None

    def value(self, token):
        token = token.strip()
        while token.startswith('(') and token.endswith(')'):
            token = token[1:-1].strip()
        if token in self.defines:
            return self.defines[token][0]
        try:
            return int(token.rstrip('Ll'), 0)
        except ValueError:
            return None

    def define(self, name, text, place):
        v = self.value(text)
        if v is None:
            return
        if name in self.defines and self.defines[name][0] != v:
            self.name_clashes.append('%s is %d at %s and %d at %s' % (
                name, self.defines[name][0], self.defines[name][1], v, place))
        self.defines.setdefault(name, (v, place))

    def read_header(self, path):
        path = os.path.normpath(path)
        if path in self.seen_headers:
            return
        self.seen_headers.add(path)
        with open(path, encoding='utf-8', errors='replace') as f:
            for n, line in enumerate(f, 1):
                m = re.match(r'\s*#\s*define\s+(\w+)\s+(.+?)\s*(//.*)?$', line)
                if m:
                    self.define(m.group(1), m.group(2), '%s:%d' % (path, n))
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if m:
                    inc = self.find(m.group(1), os.path.dirname(path))
                    if inc:
                        self.read_header(inc)

    def read_script(self, path, top=True):
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        if top:
            # Each script is compiled on its own: its language starts as English.
            self.lines.append((path, SCRIPT_START))
        # Comments out, line numbers kept.
        text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
        for n, line in enumerate(text.split('\n'), 1):
            line = re.sub(r'//.*$', '', line) if '"' not in line else line
            m = re.match(r'\s*#\s*include\s+([<"])([^">]+)[">]', line)
            if m:
                inc = self.find(m.group(2), os.path.dirname(path))
                if inc is None:
                    if m.group(1) == '<':
                        continue        # a system header such as <windows.h>
                    raise OSError('%s:%d includes "%s", which is not there' % (path, n, m.group(2)))
                if inc.lower().endswith(('.h', '.hpp')):
                    self.read_header(inc)
                else:
                    self.read_script(inc, top=False)
                continue
            m = re.match(r'\s*#\s*define\s+(\w+)\s+(.+?)\s*$', line)
            if m:
                self.define(m.group(1), m.group(2), '%s:%d' % (path, n))
                continue
            if line.strip() and not line.lstrip().startswith('#'):
                self.lines.append(('%s:%d' % (path, n), line))


def tokens(line):
    """The comma or blank separated words of a statement, strings kept whole."""
    return [t for t in re.findall(r'"(?:[^"]|"")*"|[^\s,]+', line)]


def language_of(words):
    """Primary language id of a LANGUAGE statement; English when it is not known."""
    name = words[1] if len(words) > 1 else ''
    if name in LANG_NAMES:
        return LANG_NAMES[name] or ENGLISH
    try:
        return (int(name, 0) & 0x3FF) or ENGLISH
    except ValueError:
        return ENGLISH


def string_text(word):
    """A string-table text as the program sees it (L prefix and doubled quotes undone)."""
    if word.startswith('L'):
        word = word[1:]
    return word[1:-1].replace('""', '"')


def collect(reader):
    """(kind, id, name, place, language, text) of every resource (text for
    strings only) and (dialog, id, name, place) of every control."""
    resources, controls = [], []
    depth = 0
    block = None                # 'strings', ('dialog', place) or other
    language = ENGLISH
    for place, line in reader.lines:
        if line == SCRIPT_START:
            language = ENGLISH
            continue
        words = tokens(line)
        if not words:
            continue
        head = words[0].upper()
        if depth == 0 and head == 'LANGUAGE':
            language = language_of(words)
            continue
        if head in ('BEGIN', '{'):
            depth += 1
            continue
        if head in ('END', '}'):
            depth = max(0, depth - 1)
            if depth == 0:
                block = None
            continue
        if depth == 0:
            if head == 'STRINGTABLE':
                block = 'strings'
            elif len(words) > 1 and words[1].upper() in KINDS:
                kind = KINDS[words[1].upper()]
                if kind == 'versioninfo':
                    block = 'other'
                    continue
                v = reader.value(words[0])
                if v is not None:
                    resources.append((kind, v, words[0], place, language, None))
                # Each language's template holds its controls anew.
                dialog = words[0] if language == ENGLISH else '%s (language %d)' % (words[0], language)
                block = ('dialog', dialog) if kind == 'dialog' else 'other'
            elif len(words) > 1 and re.match(r'^[A-Za-z_]\w*$', words[1]) and reader.value(words[0]) is not None:
                # A resource of a custom type, such as "HI_RES_AWARE CEUX".
                resources.append(('custom:' + words[1], reader.value(words[0]), words[0], place, language, None))
                block = 'other'
            continue
        if block == 'strings' and len(words) >= 2 and words[1].startswith(('"', 'L"')):
            v = reader.value(words[0])
            if v is not None:
                resources.append(('string', v, words[0], place, language, string_text(words[1])))
        elif isinstance(block, tuple) and depth == 1:
            ident, at = None, None
            if head in TEXT_CONTROLS and len(words) >= 3 and words[1].startswith('"'):
                at = 2
            elif head in ID_CONTROLS and len(words) >= 2:
                at = 1
            v = None
            if at is not None:
                ident = words[at]
                v = reader.value(ident)
                # An id written as a sum, such as "IDC_FIRST + 2".
                if v is not None and len(words) > at + 2 and words[at + 1] in ('+', '-'):
                    step = reader.value(words[at + 2])
                    if step is not None:
                        v = v + step if words[at + 1] == '+' else v - step
                        ident = ' '.join(words[at:at + 3])
            if v is not None and v not in UNASSIGNED:
                controls.append((block[1], v, ident, place))
    return resources, controls


def clashes(resources, controls, same_ids=False):
    out = []
    first = {}
    for kind, v, name, place, language, _ in resources:
        # Where the platform picks the language, each language holds the ids anew.
        key = (kind, v, language) if same_ids else (kind, v)
        if key in first:
            out.append('%s id %d: %s at %s and %s at %s' % (kind, v, first[key][0], first[key][1], name, place))
        else:
            first[key] = (name, place)
    first = {}
    for dialog, v, name, place in controls:
        key = (dialog, v)
        if key in first:
            out.append('control id %d in dialog %s: %s at %s and %s at %s' % (
                v, dialog, first[key][0], first[key][1], name, place))
        else:
            first[key] = (name, place)
    return out


def translation_faults(resources, languages, untranslated, same_ids):
    """What is wrong with the translations of one program."""
    out = []
    english = {}                # (kind, id) -> (place, text)
    translated = {}             # (kind, English id, language) -> place
    for kind, v, _, place, language, text in resources:
        if kind in TRANSLATED_KINDS and language == ENGLISH:
            english.setdefault((kind, v), (place, text))
    for kind, v, _, place, language, text in resources:
        if kind not in TRANSLATED_KINDS:
            continue
        if language == ENGLISH and not same_ids:
            # A translation left under the English tag still counts by its id.
            language = v // 1000 if v % 1000 else v // 1000 - 1
            if language not in SUITE_LANGUAGES or (kind, v - 1000 * language) not in english:
                continue
        elif language == ENGLISH:
            continue
        base = v if same_ids else v - 1000 * language
        if (kind, base) not in english or not (same_ids or 0 < base <= 1000):
            out.append('%s %d at %s (language %d) has no English %s %d' % (kind, v, place, language, kind, base))
            continue
        translated[(kind, base, language)] = place
        if kind == 'string':
            want = [f for f in FORMAT_FIELD.findall(english[(kind, base)][1]) if f != '%%']
            got = [f for f in FORMAT_FIELD.findall(text) if f != '%%']
            if want != got:
                out.append('string %d at %s (language %d) has format fields %s; English %d at %s has %s' % (
                    v, place, language, ' '.join(got) or 'none', base, english[(kind, base)][0],
                    ' '.join(want) or 'none'))
    templates = {(kind, base) for kind, base, _ in translated if kind != 'string'}
    for (kind, v), (place, _) in sorted(english.items()):
        if v > 1000 and not same_ids:
            continue            # above 1000 the rule translates nothing
        if (kind == 'string' and v in untranslated) or (kind != 'string' and (kind, v) not in templates):
            continue
        for language in languages:
            if (kind, v, language) not in translated:
                out.append('%s %d at %s has no translation for language %d' % (kind, v, place, language))
    return out


def id_list(text):
    """Ids written as "1,3,20-28"."""
    ids = set()
    for part in filter(None, (text or '').split(',')):
        low, _, high = part.partition('-')
        ids.update(range(int(low), int(high or low) + 1))
    return ids


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('-I', dest='include_dirs', action='append', default=[])
    ap.add_argument('scripts', nargs='+')
    ap.add_argument('--headers', nargs='*', default=[])
    ap.add_argument('--languages', help='primary language ids shipped besides English, as 3,4,7')
    ap.add_argument('--untranslated', help='English string ids that stay English, as 20-28,40')
    ap.add_argument('--same-ids', action='store_true',
                    help='translations keep the English ids; the platform picks the language')
    args = ap.parse_args(argv)
    reader = Reader(args.include_dirs)
    try:
        for h in args.headers:
            reader.read_header(h)
        for s in args.scripts:
            reader.read_script(s)
    except OSError as e:
        print('cannot read: %s' % e, file=sys.stderr)
        return 2
    resources, controls = collect(reader)
    found = reader.name_clashes + clashes(resources, controls, args.same_ids)
    for c in found:
        print('clash: ' + c)
    faults = []
    if args.languages:
        languages = sorted(id_list(args.languages))
        faults = translation_faults(resources, languages, id_list(args.untranslated), args.same_ids)
        for f in faults:
            print('translation: ' + f)
        print('%d translated resources in languages %s checked, %d %s' % (
            sum(1 for r in resources if r[4] != ENGLISH), ','.join(map(str, languages)), len(faults),
            'fault' if len(faults) == 1 else 'faults'))
    kinds = sorted({r[0] for r in resources})
    print('%d resources (%s) and %d dialog controls checked, %d %s' % (
        len(resources), ', '.join(kinds), len(controls), len(found), 'clash' if len(found) == 1 else 'clashes'))
    return 1 if found or faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
