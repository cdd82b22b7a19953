#!/usr/bin/python3
"""Checks that morvinta/morvinta.h puts no name outside its prefix into a
program: every macro it defines begins with MORVINTA_, and every name it
declares at file scope (functions, types, tags, enumerators) with morvinta_ or
MORVINTA_, in C and in C++. With --wrapper, the same of morvinta/morvinta.hpp
in C++, whose own names live in namespace morvinta.

usage: header_names.py CLANG INCLUDE_DIR [--wrapper]
"""
import json
import subprocess
import sys
import tempfile

PREFIXES = ("morvinta_", "MORVINTA_")
WRAPPER_NAMES = {"morvinta"}  # the wrapper's namespace


def run(args, source):
    with tempfile.NamedTemporaryFile("w", suffix=".h") as unit:
        unit.write(source)
        unit.flush()
        done = subprocess.run(args + [unit.name], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("header_names: %s failed:\n%s" % (" ".join(args), done.stderr))
    return done.stdout


def macros(compiler, language, source, include):
    out = run(compiler + ["-x", language, "-E", "-dM", "-I", include], source)
    return {line.split()[1].split("(")[0] for line in out.splitlines() if line.startswith("#define ")}


def declared(node, names):
    kind = node.get("kind")
    if kind in ("FunctionDecl", "TypedefDecl", "RecordDecl", "CXXRecordDecl", "EnumDecl", "VarDecl",
                "EnumConstantDecl", "NamespaceDecl") and node.get("name"):
        names.add(node["name"])
    # Enumerators and extern "C" blocks put their names at file scope; the
    # members of records and the parameters of functions do not.
    if kind in ("TranslationUnitDecl", "LinkageSpecDecl", "EnumDecl"):
        for inner in node.get("inner", []):
            declared(inner, names)
    return names


def declarations(compiler, language, source, include):
    out = run(compiler + ["-x", language, "-fsyntax-only", "-Xclang", "-ast-dump=json", "-I", include], source)
    return declared(json.loads(out), set())


def main():
    clang, include = sys.argv[1], sys.argv[2]
    wrapper = "--wrapper" in sys.argv[3:]
    if wrapper:
        bare = "".join("#include <%s>\n" % h for h in ("stddef.h", "array", "cstddef", "string", "utility"))
        ours = bare + "#include <morvinta/morvinta.hpp>\n"
        languages = (("c++", "-std=c++17"),)
    else:
        bare = "#include <stddef.h>\n"
        ours = bare + "#include <morvinta/morvinta.h>\n"
        languages = (("c", "-std=c99"), ("c++", "-std=c++17"))
    faults = []
    for language, standard in languages:
        compiler = [clang, standard]
        for what, find in (("macro", macros), ("declaration", declarations)):
            added = find(compiler, language, ours, include) - find(compiler, language, bare, include)
            if not added:
                faults.append("%s %s: found none, so the check saw nothing" % (language, what))
            for name in sorted(added):
                if not name.startswith(PREFIXES) and not (wrapper and name in WRAPPER_NAMES):
                    faults.append("%s %s without the prefix: %s" % (language, what, name))
    header = "morvinta.hpp" if wrapper else "morvinta.h"
    if faults:
        sys.exit("%s puts names outside morvinta_/MORVINTA_ into programs:\n  " % header + "\n  ".join(faults))
    if wrapper:
        print("morvinta.hpp: every macro and file-scope name is MORVINTA_, morvinta_ or namespace morvinta")
    else:
        print("morvinta.h: every macro and file-scope name begins with morvinta_ or MORVINTA_, in C and C++")


main()
