#!/usr/bin/env python3
"""Splits each target's sources into unity groups whose files can share one translation unit.

Input (argv[1]): lines "target path". Output (argv[2]): lines "target group path".

Two files go into different groups when both define a name of their own at namespace scope: a
function, variable, constant, type or alias in an anonymous namespace or marked static, const or
constexpr, any type or alias declared in the .cpp itself, or a macro. Such names are private to a
file in a normal build but would clash once the files are compiled as one. A file that brings a
whole namespace in with "using namespace" shares its group with no other such file. The scan reads
the code as text (comments, strings and preprocessor lines aside) and errs towards keeping files
apart; what it cannot tell apart shows up as a compile error of that group.

A file's private name also keeps it away from the files that include a project header declaring
that name: in one translation unit the two would be ambiguous.
"""
import collections
import os
import re
import sys

KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'decltype', 'alignof', 'noexcept',
            'static_assert', 'template', 'operator', 'typename'}


def strip_code(text):
    """Blanks comments and literals; preprocessor lines become '#define NAME;' or nothing."""
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif c in '"\'':
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append('0')
            i = j + 1
        else:
            out.append(c)
            i += 1
    lines = []
    continued = False
    for line in ''.join(out).split('\n'):
        if continued or line.lstrip().startswith('#'):
            m = re.match(r'\s*#\s*(define|undef)\s+(\w+)', line)
            lines.append('#%s %s;' % m.groups() if m and not continued else '')
            continued = line.rstrip().endswith('\\')
        else:
            lines.append(line)
    return '\n'.join(lines)


def declared_names(code, every):
    """The names declared at namespace scope: with every=False only those private to the file."""
    names = set()
    undefined = set(re.findall(r'#undef (\w+);', code))
    for m in re.finditer(r'#define (\w+);', code):
        if m.group(1) not in undefined:
            names.add('name ' + m.group(1))
    code = re.sub(r'#(define|undef) \w+;', '', code)

    scopes = []  # 'ns', 'anon' or 'other'

    def at_namespace_scope():
        return all(s != 'other' for s in scopes)

    def note(statement, opens_body):
        st = ' '.join(statement.split())
        st = re.sub(r'^(\[\[[^\]]*\]\]\s*)+', '', st)
        if not st or not at_namespace_scope():
            return
        if st.startswith('using namespace'):
            names.add('using-namespace')
            return
        if st.startswith('namespace') or st.startswith('friend'):
            return
        if every:
            st = re.sub(r'^extern\s+', '', st)
        elif st.startswith('extern'):
            return
        in_anon = 'anon' in scopes
        m = re.match(r'^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+'
                     r'(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?::[^:]|$|\{)', st + ('{' if opens_body else ''))
        if m:
            names.add('name ' + m.group(1))
            return
        m = re.match(r'^(?:template\s*<.*>\s*)?using\s+(\w+)\s*=', st)
        if m:
            names.add('name ' + m.group(1))
            return
        internal = every or in_anon or re.match(r'^(?:template\s*<.*>\s*)?(?:inline\s+)?(?:static|constexpr|const)\b', st)
        if not internal or re.search(r'\boperator\b', st):
            return
        head = re.split(r'[=({\[]', st, maxsplit=1)[0]
        head = re.sub(r'<[^<>]*>', ' ', head)
        tokens = re.findall(r'[A-Za-z_][\w:]*', head)
        # A lone name before '(' is a macro's use (TEST, Q_DECLARE_METATYPE) or a call.
        if len(tokens) >= 2 and '::' not in tokens[-1] and tokens[-1] not in KEYWORDS:
            names.add('name ' + tokens[-1])
        # More variables in one declaration: "constexpr int a = 1, b = 2;"
        if not opens_body and '(' not in st:
            for extra in re.findall(r',\s*(\w+)\s*(?:=|\{|\[|$)', st):
                names.add('name ' + extra)

    start = 0
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c == '{':
            st = ' '.join(code[start:i].split())
            if re.search(r'(^|[\s;])(inline\s+)?namespace$', st):
                scopes.append('anon')
            elif re.search(r'(^|[\s;])(inline\s+)?namespace\s+[\w:]+$', st) or re.search(r'extern\s+0$', st):
                scopes.append('ns')
            else:
                note(code[start:i], True)
                scopes.append('other')
            start = i + 1
        elif c == '}':
            if scopes:
                scopes.pop()
            start = i + 1
        elif c == ';':
            note(code[start:i], False)
            start = i + 1
        i += 1
    return names


class Scanner:
    """Reads each file once: the names a source file keeps to itself, and the names that the
    project's headers it includes (directly or through other headers) declare."""

    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.header_cache = {}

    def includes(self, path, code_text):
        found = []
        for name in re.findall(r'^\s*#\s*include\s*"([^"]+)"', code_text, re.M):
            for base in [os.path.dirname(path)] + self.include_dirs:
                candidate = os.path.normpath(os.path.join(base, name))
                if os.path.isfile(candidate):
                    found.append(candidate)
                    break
        return found

    def header_names(self, path, seen):
        if path in seen:
            return set()
        seen.add(path)
        if path not in self.header_cache:
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
            except OSError:
                text = ''
            self.header_cache[path] = (declared_names(strip_code(text), True), self.includes(path, text))
        names, included = self.header_cache[path]
        names = set(names)
        for header in included:
            names |= self.header_names(header, seen)
        return names

    def scan(self, path):
        try:
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
        except OSError:
            text = ''
        seen = set()
        visible = set()
        for header in self.includes(path, text):
            visible |= self.header_names(header, seen)
        return declared_names(strip_code(text), False), visible


def split(files, size, scanner):
    """Greedy: each file joins the first group that has room and where none of its own names is
    defined or declared, nor any of its headers' names defined by a file of the group."""
    groups = []  # [own names, header names, files]
    for path in files:
        own, visible = scanner.scan(path)
        for g in groups:
            if len(g[2]) < size and not (own & (g[0] | g[1])) and not (g[0] & visible):
                g[0].update(own)
                g[1].update(visible)
                g[2].append(path)
                break
        else:
            groups.append([set(own), set(visible), [path]])
    return [g[2] for g in groups]


def main():
    inp, out, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    scanner = Scanner([os.path.join(root, 'src'), os.path.join(root, 'tests'), root])
    by_target = collections.OrderedDict()
    with open(inp, encoding='utf-8') as f:
        for line in f:
            if line.strip():
                target, path = line.rstrip('\n').split(' ', 1)
                by_target.setdefault(target, []).append(path)
    with open(out, 'w', encoding='utf-8') as f:
        for target, files in by_target.items():
            for index, group in enumerate(split(files, size, scanner)):
                for path in group:
                    f.write('%s %d %s\n' % (target, index, path))


if __name__ == '__main__':
    main()
