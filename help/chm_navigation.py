#!/usr/bin/env python3
"""Writes the Contents (.hhc) and the Index (.hhk) of Tarnwick.chm from the guide's HTML.

The Contents lists the guide's headings (h1 to h3, each h2 and h3 with an id) in their order, an
h3 under the h2 before it. The Index lists the terms of the elements marked with
data-index="term; other term", each leading to the element's own id, else to the section it
stands in; a term marked in several sections leads to each of them. HTML Help reads both files
in the ANSI code page of the help file's language, which --encoding names.

    chm_navigation.py GUIDE.html CONTENTS.hhc INDEX.hhk [--encoding cp1250]
"""

import argparse
import sys
from html.parser import HTMLParser

HEADING_LEVELS = {"h1": 1, "h2": 2, "h3": 3}

# Polish alphabetical order, digits first; other characters (spaces, punctuation) come before
# letters, by their code.
ALPHABET = "0123456789aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż"


class GuideError(Exception):
    pass


class Heading:
    def __init__(self, level, anchor, line):
        self.level = level
        self.anchor = anchor
        self.line = line
        self.title = ""


class GuideReader(HTMLParser):
    """Collects the guide's headings and its marked index terms."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.headings = []
        self.terms = []  # (term, anchor or None for the page, section title)
        self.anchors = set()
        self._open_heading = None
        self._text = []

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        anchor = attributes.get("id")
        if anchor:
            if anchor in self.anchors:
                raise GuideError(f"line {self.getpos()[0]}: the id {anchor!r} is used twice")
            self.anchors.add(anchor)
        if tag in HEADING_LEVELS:
            level = HEADING_LEVELS[tag]
            if level > 1 and not anchor:
                raise GuideError(f"line {self.getpos()[0]}: <{tag}> without an id")
            self._open_heading = Heading(level, anchor if level > 1 else None, self.getpos()[0])
            self._text = []
        marked = attributes.get("data-index")
        if marked is not None:
            terms = [" ".join(term.split()) for term in marked.split(";")]
            if not all(terms):
                raise GuideError(f"line {self.getpos()[0]}: an empty term in {marked!r}")
            section = self._open_heading or (self.headings[-1] if self.headings else None)
            target = anchor or (section.anchor if section else None)
            for term in terms:
                self.terms.append((term, target, section))

    def handle_endtag(self, tag):
        if self._open_heading and tag in HEADING_LEVELS:
            self._open_heading.title = " ".join("".join(self._text).split())
            if not self._open_heading.title:
                raise GuideError(f"line {self._open_heading.line}: an empty heading")
            self.headings.append(self._open_heading)
            self._open_heading = None

    def handle_data(self, data):
        if self._open_heading:
            self._text.append(data)


def read_guide(path):
    reader = GuideReader()
    with open(path, encoding="utf-8") as guide:
        reader.feed(guide.read())
    reader.close()
    if not reader.headings or reader.headings[0].level != 1:
        raise GuideError("the guide does not start with an <h1> heading")
    return reader


def page_link(page, anchor):
    return f"{page}#{anchor}" if anchor else page


def attribute(value):
    """The value as a sitemap's attribute: only the entities every HTML Help reader knows."""
    for character, entity in (("&", "&amp;"), ('"', "&quot;"), ("<", "&lt;"), (">", "&gt;")):
        value = value.replace(character, entity)
    return value


def sitemap(body_lines, encoding, site_properties):
    charset = {"cp1250": "windows-1250"}.get(encoding, encoding)
    return "\n".join([
        '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">',
        "<HTML>",
        "<HEAD>",
        f'<meta http-equiv="Content-Type" content="text/html; charset={charset}">',
        "<!-- Sitemap 1.0 -->",
        "</HEAD><BODY>",
        *(['<OBJECT type="text/site properties">', *site_properties, "</OBJECT>"]
          if site_properties else []),
        *body_lines,
        "</BODY></HTML>",
        "",
    ])


def topic(indent, params):
    lines = [f'{indent}<LI> <OBJECT type="text/sitemap">']
    lines += [f'{indent}\t<param name="{name}" value="{attribute(value)}">' for name, value in params]
    lines.append(f"{indent}\t</OBJECT>")
    return lines


def contents(headings, page):
    """The .hhc body: the h1 and the h2 headings at the top level, each h3 under its h2."""
    lines = ["<UL>"]
    depth = 1
    for heading in headings:
        level = max(heading.level, 2) - 1
        while depth < level:
            lines.append("\t" * depth + "<UL>")
            depth += 1
        while depth > level:
            depth -= 1
            lines.append("\t" * depth + "</UL>")
        lines += topic("\t" * depth, [("Name", heading.title),
                                      ("Local", page_link(page, heading.anchor))])
    while depth > 1:
        depth -= 1
        lines.append("\t" * depth + "</UL>")
    lines.append("</UL>")
    return lines


def sort_key(term):
    folded = term.casefold()
    return ([ALPHABET.index(c) if c in ALPHABET else ord(c) - 0x110000 for c in folded], term)


def index(terms, headings, page):
    """The .hhk body: each term once, in alphabetical order, with every place it leads to."""
    places = {}
    for term, anchor, section in terms:
        title = section.title if section else headings[0].title
        targets = places.setdefault(term, [])
        if (title, anchor) not in targets:
            targets.append((title, anchor))
    lines = ["<UL>"]
    for term in sorted(places, key=sort_key):
        targets = places[term]
        params = [("Name", term)]
        if len(targets) == 1:
            params.append(("Local", page_link(page, targets[0][1])))
        else:
            for title, anchor in targets:
                params += [("Name", title), ("Local", page_link(page, anchor))]
        lines += topic("\t", params)
    lines.append("</UL>")
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("guide")
    parser.add_argument("contents")
    parser.add_argument("index")
    parser.add_argument("--encoding", default="cp1250")
    parser.add_argument("--page", default="index.html",
                        help="the guide's name inside the help file")
    arguments = parser.parse_args(argv)
    try:
        guide = read_guide(arguments.guide)
        if not guide.terms:
            raise GuideError("no element is marked with data-index")
        texts = {
            arguments.contents: sitemap(contents(guide.headings, arguments.page),
                                        arguments.encoding,
                                        ['\t<param name="Window Styles" value="0x800025">']),
            arguments.index: sitemap(index(guide.terms, guide.headings, arguments.page),
                                     arguments.encoding, []),
        }
        encoded = {path: text.encode(arguments.encoding) for path, text in texts.items()}
    except (GuideError, UnicodeEncodeError) as error:
        print(f"{arguments.guide}: {error}", file=sys.stderr)
        return 1
    for path, data in encoded.items():
        with open(path, "wb") as output:
            output.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
