"""Checks Tarnwick.chm as built: it names its Contents and Index, holds them with the guide and
its pictures, the Contents lists each of the guide's sections and the Index leads to the guide's
marked terms; and the generator of both refuses a guide it cannot make them from.

    chm_test.py GUIDE.html Tarnwick.chm COMPILED_FOLDER GENERATOR.py

COMPILED_FOLDER is where the build gave the compiler its files.
"""

import html
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

GUIDE = CHM = COMPILED = GENERATOR = None
CODE_PAGE = "cp1250"  # the ANSI code page of the help file's language, Polish


def encint(data, pos):
    """A CHM directory's variable-length number: 7 bits a byte, most significant first."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def read_chm(path):
    """The help file's directory (name -> (section, offset, length)) and a reader of the
    uncompressed section's files."""
    with open(path, "rb") as chm:
        data = chm.read()
    if data[:4] != b"ITSF":
        raise AssertionError(f"{path} is not a compiled HTML Help file")
    version = struct.unpack_from("<I", data, 4)[0]
    _, _, directory_offset, directory_length = struct.unpack_from("<QQQQ", data, 0x38)
    content_offset = (struct.unpack_from("<Q", data, 0x58)[0] if version >= 3
                      else directory_offset + directory_length)
    if data[directory_offset:directory_offset + 4] != b"ITSP":
        raise AssertionError("no directory in the help file")
    header_length, = struct.unpack_from("<I", data, directory_offset + 8)
    chunk_size, = struct.unpack_from("<I", data, directory_offset + 0x10)
    chunks, = struct.unpack_from("<I", data, directory_offset + 0x2C)
    entries = {}
    for number in range(chunks):
        start = directory_offset + header_length + number * chunk_size
        if data[start:start + 4] != b"PMGL":
            continue
        free_space, = struct.unpack_from("<I", data, start + 4)
        pos, end = start + 0x14, start + chunk_size - free_space
        while pos < end:
            length, pos = encint(data, pos)
            name = data[pos:pos + length].decode("utf-8")
            pos += length
            section, pos = encint(data, pos)
            offset, pos = encint(data, pos)
            size, pos = encint(data, pos)
            entries[name] = (section, offset, size)

    def uncompressed(name):
        section, offset, size = entries[name]
        if section != 0:
            raise AssertionError(f"{name} is compressed")
        return data[content_offset + offset:content_offset + offset + size]

    return entries, uncompressed


def system_records(system):
    """The #SYSTEM file's records: code -> data."""
    records, pos = {}, 4
    while pos + 4 <= len(system):
        code, length = struct.unpack_from("<HH", system, pos)
        records[code] = system[pos + 4:pos + 4 + length]
        pos += 4 + length
    return records


def sitemap_objects(text):
    """The sitemap's topics, in order: (depth of <UL>, [(param name, value), ...])."""
    topics, depth = [], 0
    for match in re.finditer(r'<(/?)UL>|<OBJECT type="text/sitemap">(.*?)</OBJECT>', text,
                             re.S | re.I):
        if match.group(2) is not None:
            params = re.findall(r'<param name="([^"]*)" value="([^"]*)">', match.group(2), re.I)
            topics.append((depth, [(name, html.unescape(value)) for name, value in params]))
        else:
            depth += -1 if match.group(1) else 1
    return topics


def plain(fragment):
    return " ".join(html.unescape(re.sub(r"<[^>]+>", "", fragment)).split())


class Guide:
    def __init__(self, path):
        with open(path, encoding="utf-8") as guide:
            self.text = guide.read()
        self.ids = set(re.findall(r'\sid="([^"]+)"', self.text))
        self.sections = [(int(level), anchor, plain(title)) for level, anchor, title in re.findall(
            r'<h([1-3])(?:\s+id="([^"]*)")?[^>]*>(.*?)</h\1>', self.text, re.S)]
        self.terms = {" ".join(term.split())
                      for marked in re.findall(r'data-index="([^"]*)"', self.text)
                      for term in html.unescape(marked).split(";")}
        self.pictures = re.findall(r'<img src="([^"]+)"', self.text)


class BuiltHelpFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.guide = Guide(GUIDE)
        cls.entries, cls.read = read_chm(CHM)
        cls.system = system_records(cls.read("/#SYSTEM"))

    def stored(self, name):
        """A file the help file holds, as the build gave it to the compiler."""
        self.assertIn("/" + name, self.entries)
        with open(os.path.join(COMPILED, name), "rb") as given:
            data = given.read()
        self.assertEqual(self.entries["/" + name][2], len(data), name)
        return data.decode(CODE_PAGE)

    def test_names_its_contents_index_and_language(self):
        self.assertEqual(self.system[0], b"Tarnwick.hhc\0")
        self.assertEqual(self.system[1], b"Tarnwick.hhk\0")
        self.assertEqual(self.system[2], b"index.html\0")
        self.assertEqual(struct.unpack_from("<I", self.system[4])[0], 0x415)

    def test_holds_the_guide_and_its_pictures(self):
        self.assertTrue(self.guide.pictures)
        for name in ["index.html", *self.guide.pictures]:
            self.assertIn("/" + name, self.entries)

    def test_contents_lists_each_section_of_the_guide(self):
        topics = sitemap_objects(self.stored("Tarnwick.hhc"))
        listed = [(depth, dict(params)["Name"], dict(params)["Local"])
                  for depth, params in topics]
        expected = [(max(level, 2) - 1, title, "index.html" + (f"#{anchor}" if anchor else ""))
                    for level, anchor, title in self.guide.sections]
        self.assertGreater(len(expected), 10)
        self.assertEqual(listed, expected)

    def test_index_leads_to_each_marked_term(self):
        topics = sitemap_objects(self.stored("Tarnwick.hhk"))
        keywords = []
        for depth, params in topics:
            self.assertEqual(depth, 1)
            self.assertEqual(params[0][0], "Name")
            keywords.append(params[0][1])
            places = [value for name, value in params if name == "Local"]
            self.assertTrue(places, params[0][1])
            for place in places:
                page, _, anchor = place.partition("#")
                self.assertEqual(page, "index.html")
                self.assertTrue(not anchor or anchor in self.guide.ids, place)
        self.assertEqual(sorted(keywords), sorted(self.guide.terms))
        self.assertIn("Publikuj automatycznie", keywords)
        self.assertIn("Zapamiętaj hasło", keywords)

    def test_guide_lists_each_section_at_its_top(self):
        listed = set(re.findall(r'<a href="#([^"]+)">', self.guide.text))
        self.assertLessEqual(listed, self.guide.ids)
        for level, anchor, title in self.guide.sections:
            if level == 2:
                self.assertIn(anchor, listed, title)


class GeneratorRefuses(unittest.TestCase):
    """A guide the Contents or the Index cannot be made from stops the build."""

    CASES = [
        ("no h1 first", '<h2 id="a" data-index="x">A</h2>'),
        ("a section without an id", '<h1>T</h1><h2 data-index="x">A</h2>'),
        ("an id used twice", '<h1>T</h1><h2 id="a" data-index="x">A</h2><p id="a">'),
        ("an empty term", '<h1>T</h1><h2 id="a" data-index="x;;y">A</h2>'),
        ("no term marked", '<h1>T</h1><h2 id="a">A</h2>'),
        ("a title outside the code page", '<h1>T</h1><h2 id="a" data-index="x">A → B</h2>'),
    ]

    def test_cases(self):
        for case, body in self.CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                guide = os.path.join(folder, "index.html")
                with open(guide, "w", encoding="utf-8") as out:
                    out.write(f"<!DOCTYPE html><html><body>{body}</body></html>")
                outputs = [os.path.join(folder, "T.hhc"), os.path.join(folder, "T.hhk")]
                run = subprocess.run([sys.executable, GENERATOR, guide, *outputs],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn("index.html", run.stderr)
                self.assertFalse(any(os.path.exists(path) for path in outputs))


if __name__ == "__main__":
    GUIDE, CHM, COMPILED, GENERATOR = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
