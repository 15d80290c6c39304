#!/usr/bin/env python3
r'''Which folder of the product code may include which.

Reads every #include "..." and #include <...> of the product code (seams/,
win32/, disk/, control/, sample/) and fails, naming file, line and edge, on an
edge that the table below does not allow. README's "Layering" section mirrors
the table; this file is its one home.

    check_includes.py [ROOT]     check the tree at ROOT (default: this tree)
    check_includes.py --self-test
                                 check that the checker itself reports a
                                 made-up tree's wrong edges, and only those
'''

import os
import re
import sys
import tempfile

# --- The table ---------------------------------------------------------------

# The product code's layers, first match wins: a path ending in "/" takes the
# files below that folder, any other names one file. "<provider>" stands for
# any one provider's folder; a provider including another provider is never
# allowed.
LAYERS = [
    ('seams/win32', ['seams/win32/']),
    ('seams', ['seams/']),
    ('win32', ['win32/']),
    ('disk/win32', ['disk/win32/']),
    ('disk', ['disk/']),
    ('control/typelib', ['control/typelib/']),
    ('control/win32', ['control/win32/']),
    ('control/exchange', ['control/exchange/']),
    ('control/links', ['control/links/']),
    ('control/discovery', ['control/discovery/']),
    ('control/providers/common', ['control/providers/common/']),
    ('control/providers/<provider>', ['control/providers/<provider>/']),
    # The control's own seams, at the top of control/.
    ('control (seams)', ['control/event_loop.h', 'control/hid.h', 'control/hid.cpp',
                         'control/host_files.h', 'control/local_clock.h',
                         'control/random_source.h', 'control/random_source.cpp']),
    # The Bridge state, start-up, the form's properties, the version, the
    # provider list (control/providers/provider_list.cpp).
    ('control', ['control/']),
    ('sample/ui', ['sample/ui/']),
    ('sample/container', ['sample/container/']),
    ('sample/binding', ['sample/binding/']),
    ('sample/host', ['sample/host/']),
    ('sample', ['sample/']),
]

# Headers that the build generates, and the layer they come from.
GENERATED = {
    'QZTALLIX_h.h': 'control/typelib',  # widl's interface header of QZTALLIX.idl
}

STD = '<std>'        # the C++ standard library
SYSTEM = '<system>'  # any other <...> header: the Windows SDK's and the like

# What each layer may include besides itself.
ALLOWED = {
    'seams': [STD],
    'seams/win32': ['seams', 'win32', STD, SYSTEM],
    'win32': [STD, SYSTEM],
    'disk': ['seams', STD],
    'disk/win32': ['disk', 'seams', 'win32', STD, SYSTEM],
    'control (seams)': ['seams', STD],
    'control/links': ['control (seams)', 'disk', 'seams', STD],
    'control/discovery': ['control/links', 'control (seams)', 'disk', 'seams', STD],
    'control/exchange': ['control/links', 'control (seams)', 'seams', STD],
    'control/providers/common': [
        'control/exchange', 'control/links', 'control (seams)', 'seams', STD,
    ],
    'control/providers/<provider>': [
        'control/providers/common', 'control/exchange', 'control/links', 'control (seams)',
        'disk', 'seams', STD,
    ],
    'control': [
        'control/providers/common', 'control/providers/<provider>', 'control/exchange',
        'control/discovery', 'control/links', 'control (seams)', 'disk', 'seams', STD,
    ],
    'control/typelib': [STD, SYSTEM],
    'control/win32': [
        'control', 'control/providers/common', 'control/providers/<provider>',
        'control/exchange', 'control/discovery', 'control/links', 'control (seams)',
        'control/typelib', 'disk/win32', 'disk', 'seams/win32', 'seams', 'win32', STD, SYSTEM,
    ],
    # The sample host links nothing of the control: of it, only the type
    # library's identifiers and interface header.
    'sample/ui': ['win32', STD, SYSTEM],
    'sample/container': ['sample/ui', 'win32', STD, SYSTEM],
    'sample/binding': ['sample/ui', 'control/typelib', 'win32', STD, SYSTEM],
    'sample/host': ['sample/binding', 'sample/container', 'sample/ui', 'control/typelib', 'win32',
                    STD, SYSTEM],
    'sample': ['sample/host', 'sample/binding', 'sample/container', 'sample/ui', 'win32', STD,
               SYSTEM],
}

PRODUCT_FOLDERS = ['seams', 'win32', 'disk', 'control', 'sample']
SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cpp', '.rc', '.idl')

STD_HEADERS = set('''
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
concepts condition_variable coroutine deque exception execution expected filesystem format
forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
iterator latch limits list locale map memory memory_resource mutex new numbers numeric
optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
'''.split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

# --- The check ---------------------------------------------------------------


def layer_of(path):
    '''The layer of a path relative to the root, or None.'''
    for name, patterns in LAYERS:
        for pattern in patterns:
            if '<provider>' in pattern:
                prefix = pattern.split('<provider>')[0]
                if path.startswith(prefix):
                    rest = path[len(prefix):].split('/')
                    if len(rest) > 1 and rest[0] != 'common':
                        return name
            elif pattern.endswith('/') and path.startswith(pattern):
                return name
            elif path == pattern:
                return name
    return None


def provider_of(path):
    m = re.match(r'control/providers/([^/]+)/', path)
    return m.group(1) if m and m.group(1) != 'common' else None


def product_files(root):
    for folder in PRODUCT_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')


def target_of(root, source, kind, name):
    '''(layer, shown path) of what an include names; layer None when unknown.'''
    if kind == '<':
        return (STD if name in STD_HEADERS else SYSTEM), '<' + name + '>'
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name)).replace(os.sep, '/')
    for candidate in (beside, os.path.normpath(name).replace(os.sep, '/')):
        if os.path.isfile(os.path.join(root, candidate)):
            return layer_of(candidate), candidate
    if name in GENERATED:
        return GENERATED[name], name
    return None, name


def table_problems():
    '''Names in the table that are no layer (a misspelt edge would allow nothing).'''
    names = {name for name, _ in LAYERS} | {STD, SYSTEM}
    used = set(ALLOWED) | {t for targets in ALLOWED.values() for t in targets}
    used |= set(GENERATED.values())
    return [('tests/layering/check_includes.py', 0, f'the table names {name}, which is no layer')
            for name in sorted(used - names)]


def check(root):
    '''The wrong edges of the tree at root, as (file, line, text) in file order.'''
    problems = table_problems()
    if not any(True for _ in product_files(root)):
        problems.append((root, 0, 'holds no product code'))
    for source in product_files(root):
        layer = layer_of(source)
        if layer is None:
            problems.append((source, 0, 'belongs to no layer of the table'))
            continue
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target, shown = target_of(root, source, m.group(1), m.group(2))
                if target is None:
                    problems.append((source, number, f'includes {shown}, which is no file of '
                                     f'the product code nor a generated header'))
                    continue
                if target == layer == 'control/providers/<provider>':
                    if provider_of(shown) != provider_of(source):
                        problems.append((source, number, f'includes {shown}: one provider '
                                         f'includes another'))
                    continue
                if target == layer or target in ALLOWED.get(layer, []):
                    continue
                problems.append((source, number, f'includes {shown}: {layer} -> {target} is '
                                 f'not an allowed edge'))
    return problems


def self_test():
    '''The checker finds each wrong edge of a made-up tree, and nothing else.'''
    files = {
        'seams/clock.h': '#include <cstdint>\n',
        'seams/bad.h': '#include <cstdint>\n#include <windows.h>\n',
        'seams/win32/win_clock.cpp': '#include <windows.h>\n#include "seams/clock.h"\n',
        'win32/text.h': '#include <windows.h>\n',
        'disk/fat.h': '#include "seams/clock.h"\n  #  include "control/state.h"\n',
        'disk/up.h': '#include "disk/win32/win_fat.h"\n',
        'disk/win32/win_fat.h': '#include "disk/fat.h"\n#include "win32/text.h"\n',
        'control/state.h': '#include "control/providers/sadad/sadad.h"\n',
        'control/event_loop.h': '#include "seams/clock.h"\n',
        'control/links/hid_link.h': ('#include "control/event_loop.h"\n'
                                     '#include "control/discovery/discovery.h"\n'),
        'control/discovery/discovery.h': '#include "control/links/hid_link.h"\n',
        'control/exchange/exchange.h': ('#include "control/links/hid_link.h"\n'
                                        '#include "control/providers/common/codes.h"\n'),
        'control/providers/common/codes.h': ('#include "control/exchange/exchange.h"\n'
                                             '#include "control/providers/saman/saman.h"\n'),
        'control/providers/common/companies.cpp': '#include "control/providers/saman/saman.h"\n',
        'control/providers/provider_list.cpp': '#include "control/providers/saman/saman.h"\n',
        'control/providers/sadad/sadad.h': ('#include "control/providers/sadad/sadad_exchange.h"\n'
                                            '#include "control/providers/common/codes.h"\n'
                                            '#include "control/providers/saman/saman.h"\n'),
        'control/providers/sadad/sadad_exchange.h': '#include "sadad.h"\n',
        'control/providers/saman/saman.h': '#include "../common/codes.h"\n',
        'control/typelib/qz_ids.h': '',
        'control/win32/module.h': ('#include "QZTALLIX_h.h"\n#include "qz_missing.h"\n'
                                   '#include "control/state.h"\n'),
        'sample/binding/binding.h': '#include "control/typelib/qz_ids.h"\n',
        'sample/host/form.h': '#include "control/win32/module.h"\n#include "sample/binding/binding.h"\n',
        'sample/main.cpp': '#include "sample/host/form.h"\n#include "tests/sim/fake.h"\n',
        'tests/sim/fake.h': '',
    }
    expected = {
        ('seams/bad.h', 2), ('disk/fat.h', 2), ('disk/up.h', 1),
        ('control/links/hid_link.h', 2), ('control/exchange/exchange.h', 2),
        ('control/providers/common/codes.h', 2), ('control/providers/common/companies.cpp', 1),
        ('control/providers/sadad/sadad.h', 3), ('control/win32/module.h', 2),
        ('sample/host/form.h', 1), ('sample/main.cpp', 2),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        found = check(root)
    got = {(path, line) for path, line, _ in found}
    for path, line, text in found:
        print(f'{path}:{line}: {text}')
    if got != expected or len(found) != len(expected):
        print('self-test failed:', file=sys.stderr)
        for miss in sorted(expected - got):
            print(f'  not reported: {miss[0]}:{miss[1]}', file=sys.stderr)
        for extra in sorted(got - expected):
            print(f'  reported wrongly: {extra[0]}:{extra[1]}', file=sys.stderr)
        return 1
    print(f'self-test: the {len(expected)} wrong edges reported, nothing else')
    return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    root = os.path.abspath(root)
    problems = check(root)
    for path, line, text in problems:
        print(f'{path}:{line}: {text}')
    if problems:
        print(f'{len(problems)} include(s) outside the layering table of '
              f'tests/layering/check_includes.py', file=sys.stderr)
        return 1
    print(f'every include of {sum(1 for _ in product_files(root))} product files is allowed')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
