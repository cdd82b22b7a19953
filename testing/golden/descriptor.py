"""The Windows module's filter descriptor as text, read from the module's
file without running it: the 64 words GetFilterTable hands out, each
pointer replaced by what it points to (a text, an array of texts or of
numbers) and the section it lies in, a function pointer by the section of
its code. The project's version, which the information text holds, is
written as @VERSION@, so that a new version alone changes nothing here.

    python3 descriptor.py MODULE VERSION   prints the dump
"""

import struct
import sys

SLOTS = 64
# slot -> what it holds, as the host reads it; every other slot is a word.
TEXT, TEXTS, NUMBERS, CODE = "text", "texts", "numbers", "code"
FIELDS = {3: ("name", TEXT, None), 4: ("sliderCount", None, None), 5: ("sliderLabels", TEXTS, 4),
          6: ("sliderDefaults", NUMBERS, 4), 7: ("sliderMinimums", NUMBERS, 4), 8: ("sliderMaximums", NUMBERS, 4),
          9: ("checkCount", None, None), 10: ("checkLabels", TEXTS, 9), 11: ("checkDefaults", NUMBERS, 9),
          12: ("processFrame", CODE, None), 15: ("onSettingChanged", CODE, None), 21: ("information", TEXT, None)}


class Image:
    def __init__(self, data: bytes) -> None:
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x10B:
            raise ValueError("not a 32-bit PE file")
        self.base = struct.unpack_from("<I", data, optional + 28)[0]
        self.export_rva = struct.unpack_from("<I", data, optional + 96)[0]
        self.sections = []
        for i in range(sections):
            header = optional + optional_size + 40 * i
            name = data[header:header + 8].rstrip(b"\0").decode()
            size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, header + 8)
            flags = struct.unpack_from("<I", data, header + 36)[0]
            self.sections.append((name, rva, max(size, raw_size), raw_offset, raw_size, flags))

    def section(self, rva: int):
        for section in self.sections:
            if section[1] <= rva < section[1] + section[2]:
                return section
        raise ValueError("address 0x%x lies in no section" % rva)

    def read(self, rva: int, size: int) -> bytes:
        _, start, _, raw_offset, raw_size, _ = self.section(rva)
        offset = rva - start
        if offset + size > raw_size:  # uninitialised data: zeros
            return self.data[raw_offset + offset:raw_offset + raw_size] + b"\0" * (offset + size - raw_size)
        return self.data[raw_offset + offset:raw_offset + offset + size]

    def word(self, rva: int) -> int:
        return struct.unpack("<I", self.read(rva, 4))[0]

    def text(self, rva: int) -> bytes:
        _, start, _, raw_offset, raw_size, _ = self.section(rva)
        begin = raw_offset + rva - start
        return self.data[begin:self.data.index(b"\0", begin)]

    def export(self, wanted: str) -> int:
        directory = self.read(self.export_rva, 40)
        count, names, functions, name_table, ordinals = struct.unpack_from("<5I", directory, 20)
        for i in range(names):
            if self.text(self.word(name_table + 4 * i)).decode() == wanted:
                ordinal = struct.unpack("<H", self.read(ordinals + 2 * i, 2))[0]
                return self.word(functions + 4 * ordinal)
        raise ValueError("the module exports no %s" % wanted)


def shown(text: bytes) -> str:
    return "".join(chr(b) if 32 <= b < 127 and b != 92 else "\\x%02x" % b for b in text)


def dump(data: bytes, version: str) -> str:
    image = Image(data)
    entry = image.export("GetFilterTable")
    code = image.read(entry, 6)
    # The entry returns the constant's address: mov eax, imm32; ret.
    if code[0] != 0xB8 or code[5] != 0xC3:
        raise ValueError("GetFilterTable is not 'mov eax, address; ret' (%s): read the descriptor under Wine instead"
                         % code.hex())
    where = struct.unpack_from("<I", code, 1)[0] - image.base
    words = struct.unpack("<%dI" % SLOTS, image.read(where, 4 * SLOTS))
    lines = ["descriptor in %s" % image.section(where)[0]]

    def pointee(address: int) -> str:
        return image.section(address - image.base)[0]

    for slot, value in enumerate(words):
        name, kind, count_slot = FIELDS.get(slot, ("word", None, None))
        if kind is None or value == 0:
            lines.append("%2d %s 0x%08x" % (slot, name, value))
        elif kind == TEXT:
            text = shown(image.text(value - image.base)).replace(version, "@VERSION@") if version else ""
            lines.append('%2d %s -> %s "%s"' % (slot, name, pointee(value), text))
        elif kind == TEXTS:
            items = [image.word(value - image.base + 4 * i) for i in range(words[count_slot])]
            texts = ", ".join('%s "%s"' % (pointee(item), shown(image.text(item - image.base))) for item in items)
            lines.append("%2d %s -> %s [%s]" % (slot, name, pointee(value), texts))
        elif kind == NUMBERS:
            numbers = [struct.unpack("<i", image.read(value - image.base + 4 * i, 4))[0] for i in range(words[count_slot])]
            lines.append("%2d %s -> %s %s" % (slot, name, pointee(value), numbers))
        else:
            lines.append("%2d %s -> code in %s" % (slot, name, pointee(value)))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(dump(open(sys.argv[1], "rb").read(), sys.argv[2]))
