#!/usr/bin/python3
"""The editors' files, as the build writes them, against the settings table
(the JSON the build writes from it): Kdenlive's effect description and
Shotcut's filter folder must offer every setting, in the table's order, with
its key or index, label, words, range and default. (editor_descriptions_test.py
checks the same files against the plug-in itself.)

usage: editor_settings_test.py SETTINGS_JSON KDENLIVE_XML SHOTCUT_FOLDER NODE
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema" / "tests"))
import settings_table  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def setting_of(row, fraction):
    """The whole number the plug-in takes a 0-to-1 value for."""
    return round(row["minimum"] + float(fraction) * (row["maximum"] - row["minimum"]))


def check_kdenlive(path, table):
    elements = ElementTree.parse(path).getroot().findall("parameter")
    check([e.get("name") for e in elements] == [row["key"] for row in table],
          f"Kdenlive: the parameters are {[e.get('name') for e in elements]}, not the table's keys")
    for element, row in zip(elements, table):
        label = f"Kdenlive {row['key']}"
        check(element.findtext("name") == row["label"], f"{label}: named {element.findtext('name')!r}, not {row['label']!r}")
        check(element.findtext("comment") == row["details"], f"{label}: its comment is not the table's details")
        kind = element.get("type")
        default = element.get("default")
        if row.get("choices"):
            check(kind == "list", f"{label}: type {kind}, not a list of its words {row['choices']}")
        if row["kind"] == "switch":
            check(kind == "bool", f"{label}: type {kind}, not bool")
            check(default == str(row["default"]), f"{label}: default {default}, the table's {row['default']}")
        elif kind == "list":
            shown = element.findtext("paramlistdisplay").split(",")
            values = element.get("paramlist").split(";")
            whole = list(range(row["minimum"], row["maximum"] + 1))
            # A named slider lists its words, value 0 the first; any other its whole numbers.
            want = row["choices"] if row.get("choices") else [str(n) for n in whole]
            check(shown == want, f"{label}: lists {shown[:8]}, not the table's {want[:8]} "
                                 f"({row['minimum']} to {row['maximum']})")
            check([setting_of(row, v) for v in values] == whole, f"{label}: its values do not stand for its labels")
            check(setting_of(row, default) == row["default"], f"{label}: default {default} is not {row['default']}")
        else:
            check(kind == "animated", f"{label}: type {kind}, not a slider")
            numbers = (int(element.get("min")), int(element.get("max")), float(element.get("factor")))
            check(numbers == (row["minimum"], row["maximum"], row["maximum"] - row["minimum"]),
                  f"{label}: min, max and factor {numbers}, the table's range {row['minimum']} to {row['maximum']}")
            check(setting_of(row, default) == row["default"], f"{label}: default {default} is not {row['default']}")


# morvinta.js run as Shotcut runs it, in a context of its own: its lists.
NODE_LISTS = r"""
const fs = require('fs'), vm = require('vm');
const source = fs.readFileSync(process.argv[1], 'utf8').replace(/^\.pragma library\s*$/m, '');
const context = {};
vm.runInNewContext(source + '\nthis.lists = { sliders, switches };', context);
console.log(JSON.stringify(context.lists));
"""


def qml_strings(text):
    """Each qsTr('...') literal of a QML file, in order, unquoted."""
    return [re.sub(r"\\(.)", r"\1", literal) for literal in re.findall(r"qsTr\('((?:[^'\\]|\\.)*)'", text)]


def check_shotcut(folder, table, node):
    sliders = [row for row in table if row["kind"] == "slider"]
    switches = [row for row in table if row["kind"] == "switch"]
    output = subprocess.run([node, "-e", NODE_LISTS, os.path.join(folder, "morvinta.js")], check=True,
                            capture_output=True, text=True).stdout
    lists = json.loads(output)
    want = [{"property": str(row["id"]), "minimum": row["minimum"], "maximum": row["maximum"],
             "initial": row["default"]} for row in sliders]
    check(lists["sliders"] == want, f"Shotcut morvinta.js: sliders {lists['sliders']}, the table's {want}")
    want = [{"property": str(row["id"]), "initial": bool(row["default"])} for row in switches]
    check(lists["switches"] == want, f"Shotcut morvinta.js: switches {lists['switches']}, the table's {want}")

    with open(os.path.join(folder, "meta_frei0r.qml"), encoding="utf-8") as file:
        meta = file.read()
    parameters = re.findall(r"Parameter \{\s*name: qsTr\('((?:[^'\\]|\\.)*)'\)\s*property: '(\d+)'", meta)
    want = [(row["label"], str(row["id"])) for row in sliders]
    check(parameters == want, f"Shotcut meta_frei0r.qml: keyframed {parameters}, the table's sliders {want}")

    # The panel: the preset row, then each setting's label and its tooltip,
    # the sliders first.
    with open(os.path.join(folder, "ui_frei0r.qml"), encoding="utf-8") as file:
        ui = file.read()
    words = qml_strings(ui)
    # A named slider is a list of its words, in the order of their values.
    lists = [re.findall(r"'((?:[^'\\]|\\.)*)'", model) for model in re.findall(r"model: \[([^\]]*)\]", ui)]
    want = [row["choices"] for row in sliders if row.get("choices")]
    check(lists == want, f"Shotcut ui_frei0r.qml: lists {lists}, the table's named sliders {want}")
    want = ["Preset"] + [text for row in sliders + switches for text in (row["label"], row["details"])]
    check(words == want, "Shotcut ui_frei0r.qml: the panel's words are not the table's labels and details: " +
          str([(shown, wanted) for shown, wanted in zip(words, want) if shown != wanted][:2] or (len(words), len(want))))


def main():
    table_path, kdenlive, shotcut, node = sys.argv[1:5]
    table = settings_table.load(table_path)
    check_kdenlive(kdenlive, table)
    check_shotcut(shotcut, table, node)
    return settings_table.report("editor settings", table, failures)


if __name__ == "__main__":
    sys.exit(main())
