#!/usr/bin/python3
"""The editors' descriptions of morvinta.so, checked against the plug-in.

Kdenlive's effect description (frei0r_morvinta.xml) and Shotcut's filter
folder (morvinta.js beside its QML) show the settings in the plug-in's own
units and hand MLT 0-to-1 values. Here every whole number of every range is
turned into the value each editor writes into a project, both at full
precision and cut to the six significant digits both editors write, and
handed to the real plug-in, loaded with ctypes; the plug-in must read back
exactly the number that was shown. Shotcut's presets (presets.js, which the
build writes) must be the C library's, loaded with ctypes: the same names in
the same order, and values that the plug-in reads as the library's. The names and their order come from
`melt -query filter=frei0r.morvinta` (what MLT tells the editors), and the
ranges and defaults from the plug-in's explanations there.

Usage: editor_descriptions_test.py --plugin morvinta.so --kdenlive XML
       --shotcut FOLDER --presets PRESETS_JS --library libmorvinta.so
       [--melt MELT] [--node NODE]
"""

import argparse
import ctypes
import json
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

failures = []
checks = 0


def check(condition, message):
    global checks
    checks += 1
    if not condition:
        failures.append(message)
    return condition


# --- what MLT says about the plug-in -----------------------------------------

RANGE = re.compile(r"(-?\d+) to (-?\d+), given as 0 to 1; default (-?\d+)")
SWITCH_DEFAULT = re.compile(r"; default (on|off)$")


def read_query(text):
    """The parameters of `melt -query filter=...`, in order: name, kind, and
    the range and default from the plug-in's explanation."""
    parameters = []
    for block in re.split(r"\n  - identifier: ", text)[1:]:
        fields = {}
        for line in block.splitlines()[1:]:
            match = re.match(r"    (\w+): (.*)$", line)
            if match:
                fields[match.group(1)] = match.group(2).strip().strip('"')
        explanation = fields.get("description", "")
        parameter = {"index": int(block.splitlines()[0]), "name": fields.get("title", ""),
                     "boolean": fields.get("type") == "boolean", "explanation": explanation}
        if parameter["boolean"]:
            match = SWITCH_DEFAULT.search(explanation)
            check(match is not None, f"melt -query: no default in the explanation of {parameter['name']}")
            parameter["default"] = 1 if match and match.group(1) == "on" else 0
        else:
            match = RANGE.search(explanation)
            check(match is not None, f"melt -query: no range in the explanation of {parameter['name']}")
            if match:
                parameter["minimum"], parameter["maximum"], parameter["default"] = map(int, match.groups())
        parameters.append(parameter)
    return parameters


# --- the plug-in itself --------------------------------------------------------

class Plugin:
    """morvinta.so loaded as a host loads it: one instance, and the integer
    each 0-to-1 value stands for, read back through f0r_get_param_value
    (which answers the stored setting as its own 0-to-1 value)."""

    def __init__(self, path):
        self.library = ctypes.CDLL(os.path.abspath(path))
        self.library.f0r_construct.restype = ctypes.c_void_p
        self.library.f0r_construct.argtypes = [ctypes.c_uint, ctypes.c_uint]
        self.library.f0r_destruct.argtypes = [ctypes.c_void_p]
        for name in ("f0r_set_param_value", "f0r_get_param_value"):
            getattr(self.library, name).argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
        if self.library.f0r_init() == 0:
            raise SystemExit("editor descriptions: f0r_init of the plug-in failed")
        self.instance = self.library.f0r_construct(64, 64)

    def parameter_count(self):
        """num_params of f0r_get_plugin_info."""
        class Info(ctypes.Structure):
            _fields_ = [("name", ctypes.c_char_p), ("author", ctypes.c_char_p)] + [
                (field, ctypes.c_int) for field in ("plugin_type", "color_model", "frei0r_version", "major_version",
                                                    "minor_version", "num_params")] + [("explanation", ctypes.c_char_p)]
        info = Info()
        self.library.f0r_get_plugin_info.argtypes = [ctypes.POINTER(Info)]
        self.library.f0r_get_plugin_info(ctypes.byref(info))
        return info.num_params

    def integer(self, parameter, value):
        """The setting the plug-in takes from `value` (a string, as a project
        holds it, read the way MLT reads numbers)."""
        given = ctypes.c_double(float(value))
        self.library.f0r_set_param_value(self.instance, ctypes.byref(given), parameter["index"])
        back = ctypes.c_double(math.nan)
        self.library.f0r_get_param_value(self.instance, ctypes.byref(back), parameter["index"])
        if parameter["boolean"]:
            return 1 if back.value >= 0.5 else 0
        span = parameter["maximum"] - parameter["minimum"]
        return parameter["minimum"] + round(back.value * span)


def written_forms(value):
    """A number as an editor may write it into a project: in full, and with
    the six significant digits Kdenlive and Shotcut both write."""
    return sorted({repr(float(value)), format(float(value), ".6g")})


# --- Kdenlive --------------------------------------------------------------------

def check_kdenlive(path, parameters, plugin):
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        check(False, f"Kdenlive: {path} is not valid XML: {error}")
        return
    check(root.tag == "effect", f"Kdenlive: the root element is <{root.tag}>, not <effect>")
    for attribute, want in (("tag", "frei0r.morvinta"), ("id", "frei0r.morvinta"), ("type", "video")):
        check(root.get(attribute) == want, f"Kdenlive: <effect {attribute}=\"{root.get(attribute)}\">, not \"{want}\"")
    for child in ("name", "description"):
        check((root.findtext(child) or "").strip() != "", f"Kdenlive: the effect has no <{child}>")

    elements = root.findall("parameter")
    names = [element.get("name") for element in elements]
    check(names == [p["name"] for p in parameters],
          f"Kdenlive: the parameters are {names}, the plug-in's are {[p['name'] for p in parameters]}")
    for element, parameter in zip(elements, parameters):
        label = f"Kdenlive {parameter['name']}"
        check((element.findtext("name") or "").strip() != "", f"{label}: no <name> to show")
        # Kdenlive 22.12 ignores an offset: a range must start where the plug-in's does.
        check(element.get("offset") is None, f"{label}: has an offset, which Kdenlive does not read")
        kind = element.get("type")
        if parameter["boolean"]:
            if check(kind == "bool", f"{label}: type \"{kind}\", not a checkbox (bool)"):
                check(plugin.integer(parameter, element.get("default")) == parameter["default"],
                      f"{label}: default {element.get('default')} is not the plug-in's")
                for shown in (0, 1):
                    check(plugin.integer(parameter, str(shown)) == shown, f"{label}: {shown} does not come back")
        elif kind == "list":
            check_kdenlive_list(element, parameter, plugin, label)
        elif check(kind in ("animated", "double", "constant"), f"{label}: type \"{kind}\" is not a slider"):
            check_kdenlive_slider(element, parameter, plugin, label)


def check_kdenlive_slider(element, parameter, plugin, label):
    try:
        factor = float(element.get("factor", "1"))
        minimum, maximum = int(element.get("min")), int(element.get("max"))
        default = element.get("default")
        float(default)
    except (TypeError, ValueError):
        check(False, f"{label}: min, max, default and factor must be numbers")
        return
    check((minimum, maximum) == (parameter["minimum"], parameter["maximum"]),
          f"{label}: shows {minimum} to {maximum}, the plug-in takes {parameter['minimum']} to {parameter['maximum']}")
    check(element.get("decimals") in (None, "0"), f"{label}: shows decimals, the plug-in takes whole numbers")
    # Kdenlive shows default x factor and hands MLT the default as written.
    check(round(float(default) * factor) == parameter["default"],
          f"{label}: shows the default as {float(default) * factor:g}, the plug-in's is {parameter['default']}")
    check(plugin.integer(parameter, default) == parameter["default"],
          f"{label}: the plug-in reads default {default} as {plugin.integer(parameter, default)}, not {parameter['default']}")
    # What Kdenlive hands MLT for a shown value: the value divided by factor.
    wrong = [(shown, form, plugin.integer(parameter, form))
             for shown in range(minimum, maximum + 1)
             for form in written_forms(shown / factor)
             if plugin.integer(parameter, form) != shown]
    check(not wrong, f"{label}: shown values that come back as others (shown, written, read): {wrong[:5]}")


def check_kdenlive_list(element, parameter, plugin, label):
    values = (element.get("paramlist") or "").split(";")
    shown = (element.findtext("paramlistdisplay") or "").split(",")
    if not check(len(values) == len(shown), f"{label}: {len(values)} values but {len(shown)} labels"):
        return
    whole = list(range(parameter["minimum"], parameter["maximum"] + 1))
    if all(re.fullmatch(r"-?\d+", text) for text in shown):
        check([int(text) for text in shown] == whole,
              f"{label}: lists {shown}, the plug-in takes {parameter['minimum']} to {parameter['maximum']}")
    else:
        # A setting whose values are named: a word for each, in the words the
        # plug-in explains it with.
        check(len(shown) == len(whole) and len(set(shown)) == len(shown),
              f"{label}: lists {shown}, not a word for each of {parameter['minimum']} to {parameter['maximum']}")
        unexplained = [word for word in shown if word.lower() not in parameter["explanation"].lower()]
        check(not unexplained, f"{label}: lists {unexplained}, which the plug-in's explanation does not name")
    for value, number in zip(values, whole):
        for form in sorted({value} | set(written_forms(value))):
            check(plugin.integer(parameter, form) == number,
                  f"{label}: entry {number} is written as {form}, which the plug-in reads as {plugin.integer(parameter, form)}")
    # Kdenlive holds a list's value as a number cut to six significant
    # digits, and shows the entry whose text is that; none matching, it shows
    # the first.
    held = [format(float(value), ".6g") for value in values]
    check(held == values, f"{label}: values {[v for v, h in zip(values, held) if v != h][:3]} are not as Kdenlive "
                          f"holds them (six significant digits), so it would show none of them")
    default = element.get("default")
    check(format(float(default), ".6g") in values,
          f"{label}: Kdenlive holds default {default} as {format(float(default), '.6g')}, none of the listed values")
    check(plugin.integer(parameter, default) == parameter["default"],
          f"{label}: default {default} is not the plug-in's {parameter['default']}")


# --- Shotcut ---------------------------------------------------------------------

# Runs Shotcut's own mapping (morvinta.js, a QML JavaScript library) in node
# and prints, for each slider, its entry and the frei0r value of every whole
# number of its range, with the number read back from that value.
NODE_HARNESS = r"""
const fs = require('fs'), vm = require('vm');
const source = fs.readFileSync(process.argv[1], 'utf8').replace(/^\.pragma library\s*$/m, '');
const library = {};
vm.runInNewContext(source + '\nthis.exported = { sliders, showEdges, linkThresholds, toFrei0r, fromFrei0r };', library);
const m = library.exported;
const sliders = m.sliders.map((slider, index) => {
  const values = [];
  for (let n = slider.minimum; n <= slider.maximum; n++) {
    const value = m.toFrei0r(index, n);
    values.push({ shown: n, value, back: m.fromFrei0r(index, value),
                  backShort: m.fromFrei0r(index, Number(value.toPrecision(6))) });
  }
  return Object.assign({ values, outside: [m.toFrei0r(index, slider.minimum - 1), m.toFrei0r(index, slider.maximum + 1)] }, slider);
});
console.log(JSON.stringify({ sliders, switches: [m.showEdges, m.linkThresholds] }));
"""


def check_shotcut(folder, parameters, plugin, node):
    meta = read_text(os.path.join(folder, "meta_frei0r.qml"))
    check(re.search(r"mlt_service:\s*['\"]frei0r\.morvinta['\"]", meta) is not None,
          "Shotcut: meta_frei0r.qml does not name mlt_service 'frei0r.morvinta'")
    ui = re.search(r"qml:\s*['\"]([^'\"]+)['\"]", meta)
    check(ui is not None and os.path.isfile(os.path.join(folder, ui.group(1))),
          "Shotcut: meta_frei0r.qml names no UI file of its folder")
    icon = re.search(r"icon:\s*['\"]([^'\"]+)['\"]", meta)
    check(icon is None or os.path.isfile(os.path.join(folder, icon.group(1))),
          "Shotcut: the icon meta_frei0r.qml names is not in its folder")

    try:
        output = subprocess.run([node, "-e", NODE_HARNESS, os.path.join(folder, "morvinta.js")],
                                check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        check(False, f"Shotcut: node could not run morvinta.js: {getattr(error, 'stderr', error)}")
        return
    mapping = json.loads(output)
    sliders = [p for p in parameters if not p["boolean"]]
    switches = [p for p in parameters if p["boolean"]]
    check(len(mapping["sliders"]) == len(sliders) and len(mapping["switches"]) == len(switches),
          "Shotcut: morvinta.js does not describe each of the plug-in's parameters")
    keyframed = re.findall(r"property:\s*'(\d+)'", meta)
    check(keyframed == [s["property"] for s in mapping["sliders"]],
          f"Shotcut: the keyframes panel offers properties {keyframed}, not the sliders")

    for entry, parameter in zip(mapping["sliders"], sliders):
        label = f"Shotcut {parameter['name']}"
        check(entry["property"] == str(parameter["index"]),
              f"{label}: addressed as property '{entry['property']}', the plug-in's index is {parameter['index']}")
        check((entry["minimum"], entry["maximum"]) == (parameter["minimum"], parameter["maximum"]),
              f"{label}: shows {entry['minimum']} to {entry['maximum']}, the plug-in takes "
              f"{parameter['minimum']} to {parameter['maximum']}")
        check(entry["initial"] == parameter["default"],
              f"{label}: starts at {entry['initial']}, the plug-in's default is {parameter['default']}")
        wrong = []
        for row in entry["values"]:
            for form in written_forms(row["value"]):
                if plugin.integer(parameter, form) != row["shown"]:
                    wrong.append((row["shown"], form, plugin.integer(parameter, form)))
            if row["back"] != row["shown"] or row["backShort"] != row["shown"]:
                wrong.append((row["shown"], "shown again as", row["back"]))
        check(not wrong, f"{label}: shown values that come back as others (shown, written, read): {wrong[:5]}")
        check(entry["outside"] == [0, 1], f"{label}: values beyond the range give {entry['outside']}, not 0 and 1")

    for entry, parameter in zip(mapping["switches"], switches):
        label = f"Shotcut {parameter['name']}"
        check(entry["property"] == str(parameter["index"]),
              f"{label}: addressed as property '{entry['property']}', the plug-in's index is {parameter['index']}")
        check(int(entry["initial"]) == parameter["default"],
              f"{label}: starts {'on' if entry['initial'] else 'off'}, unlike the plug-in")


# Shotcut's presets as the panel saves them: each one's name in the preset
# list and the frei0r value of each of its sliders.
NODE_PRESETS = r"""
const fs = require('fs'), vm = require('vm');
const load = (path) => fs.readFileSync(path, 'utf8').replace(/^\.pragma library\s*$/m, '');
const library = {};
vm.runInNewContext(load(process.argv[1]) + '\n' + load(process.argv[2]) +
                   '\nthis.exported = { presets, toFrei0r, presetTitle };', library);
const m = library.exported;
console.log(JSON.stringify(m.presets.map((preset) => ({
  name: preset.name, title: m.presetTitle(preset), frei0r: preset.values.map((v, index) => m.toFrei0r(index, v)) }))));
"""


class Library:
    """libmorvinta's presets, through its C calls."""

    class Settings(ctypes.Structure):
        _fields_ = [("version", ctypes.c_uint)] + [
            (name, ctypes.c_int) for name in ("threshold_a", "threshold_b", "angle_mask", "strength", "passes",
                                              "show_edges", "link_thresholds", "method", "edge_threshold",
                                              "reach", "detail")]

    def __init__(self, path):
        self.library = ctypes.CDLL(os.path.abspath(path))
        for name in ("morvinta_preset_name", "morvinta_preset_summary"):
            getattr(self.library, name).restype = ctypes.c_char_p
            getattr(self.library, name).argtypes = [ctypes.c_int]
        self.library.morvinta_settings_preset.argtypes = [ctypes.POINTER(Library.Settings), ctypes.c_char_p]

    def presets(self):
        """(name, summary, the slider values) of each preset, in order."""
        listed = []
        for index in range(self.library.morvinta_preset_count()):
            name = self.library.morvinta_preset_name(index)
            settings = Library.Settings()
            self.library.morvinta_settings_default(ctypes.byref(settings), ctypes.c_uint(self.library.morvinta_api_version()))
            check(self.library.morvinta_settings_preset(ctypes.byref(settings), name) == 0,
                  f"libmorvinta: preset {name} is listed but not found by its name")
            listed.append((name.decode(), self.library.morvinta_preset_summary(index).decode(),
                           [settings.threshold_a, settings.threshold_b, settings.angle_mask, settings.strength,
                            settings.passes, settings.method, settings.edge_threshold, settings.reach,
                            settings.detail]))
        return listed


def check_shotcut_presets(folder, presets_js, parameters, plugin, library, node):
    try:
        output = subprocess.run([node, "-e", NODE_PRESETS, os.path.join(folder, "morvinta.js"), presets_js],
                                check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        check(False, f"Shotcut: node could not run presets.js: {getattr(error, 'stderr', error)}")
        return
    shotcut = json.loads(output)
    wanted = library.presets()
    check([p["name"] for p in shotcut] == [name for name, _, _ in wanted],
          f"Shotcut: presets.js lists {[p['name'] for p in shotcut]}, the library {[n for n, _, _ in wanted]}")
    sliders = [p for p in parameters if not p["boolean"]]
    for preset, (name, summary, values) in zip(shotcut, wanted):
        label = f"Shotcut preset {name}"
        check(preset["title"].startswith(name) and summary in preset["title"],
              f"{label}: listed as \"{preset['title']}\", without its name and \"{summary}\"")
        read = [[plugin.integer(parameter, form) for form in written_forms(value)]
                for parameter, value in zip(sliders, preset["frei0r"])]
        check(len(read) == len(values) and all(forms == [value] * len(forms) for forms, value in zip(read, values)),
              f"{label}: the plug-in reads its values as {read}, the library's are {values}")


def read_text(path):
    try:
        with open(path, encoding="utf-8") as file:
            return file.read()
    except OSError as error:
        check(False, f"cannot read {path}: {error}")
        return ""


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--plugin", required=True)
    arguments.add_argument("--kdenlive", required=True)
    arguments.add_argument("--shotcut", required=True)
    arguments.add_argument("--presets", required=True)
    arguments.add_argument("--library", required=True)
    arguments.add_argument("--melt", default="melt")
    arguments.add_argument("--node", default="node")
    options = arguments.parse_args()

    # MLT finds the plug-in where it was built, and no other.
    environment = dict(os.environ, FREI0R_PATH=os.path.dirname(os.path.abspath(options.plugin)))
    try:
        query = subprocess.run([options.melt, "-query", "filter=frei0r.morvinta"], env=environment, check=True,
                               capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"editor descriptions: melt -query failed: {getattr(error, 'stderr', error)}", file=sys.stderr)
        return 1
    parameters = read_query(query)
    plugin = Plugin(options.plugin)
    check(len(parameters) == plugin.parameter_count(),
          f"melt -query lists {len(parameters)} parameters, not the plug-in's {plugin.parameter_count()}")
    check_kdenlive(options.kdenlive, parameters, plugin)
    check_shotcut(options.shotcut, parameters, plugin, options.node)
    check_shotcut_presets(options.shotcut, options.presets, parameters, plugin, Library(options.library),
                          options.node)

    for failure in failures:
        print(f"editor descriptions: FAILED: {failure}", file=sys.stderr)
    print(f"editor descriptions: {checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
