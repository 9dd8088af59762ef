#!/usr/bin/env python3
"""print_check: what the writer typed prints, and what the script hides never does.

For each script given (files, or folders of .fountain, .fdx and .highland files, each read as the
application imports it) the words its reading says print (every element that is drawn, its
inline markup read as the page reads it) are compared with the words of the files the File menu
makes of it:

  pdf        the screenplay PDF, read back with pdftotext
  pdf-notes  the same with notes put on the pages
  fdx        the text of the Final Draft paragraphs
  fountain   the Fountain export without notes, read again: each word must print in the same
             kind of element
  fountain-notes, highland   the same with notes kept, and the Highland archive
  cast-markdown, cast-docx   the cast list as Markdown (the Standard list) and as a Word document
             (its paragraphs read from word/document.xml): the speakers' names, each as its cues
             print it without their extensions, and the title and author
  breakdown-markdown   the scene breakdown sheet: each scene's heading as the page prints it,
             the cast of the scene, and the title and author
  source     (asked for by name) the script file itself with its hidden text and marks taken out
             by rough rules of its own: a lead to words the reading loses, not a verdict

Each file's words are lined up against the reading's; what is left over is listed as words
missing from the export, words the export prints that only hidden text holds (notes, boneyard,
synopses, sections) or that are markup, other extra words, and words found out of their place.
Differences the page is meant to make are not listed: the scene numbers in both margins, the page
numbers, "(MORE)" and the "(CONT'D)" cue after a speech broken across pages, and a word broken
across lines. The title page is compared as a bag of words, its blocks being laid out in their
own order; a Final Draft file carries only its title, author, source, draft date, contact and
copyright.

Whatever the format, it also lists elements whose reading keeps a mark the writer typed to force
or to hide text ("/*", "[[", a leading "!", "@", ">", "." or "~"), and sung "~" lines inside
action. With --flat-emphasis the printed words are worked out with flat marker pairs that may
span lines, to see where the reading's pairing differs from them.

Usage:
  tools/print_check.py [--dump build/tools/tolvex-dump] [--formats pdf,fdx,...] [--flat-emphasis] [-v] PATH...

Prints the differences per script and format and a total of each kind. The exit code is 1 when an
export differs from the reading (or a script could not be checked), 0 otherwise.
"""

import argparse
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ElementTree
import zipfile

FORMATS = ["pdf", "pdf-notes", "fdx", "fountain", "fountain-notes", "highland", "cast-markdown", "cast-docx",
           "breakdown-markdown"]
# Reports of names and headings rather than of the script's words in order.
REPORTS = {"cast-markdown", "cast-docx", "breakdown-markdown"}
# Not an export: the script file itself, its hidden text and marks taken out by rough rules of
# its own, against the reading's printed words. It points at words the reading loses or keeps;
# what it lists is a lead to look at, not a verdict.
SOURCE = "source"

# Kinds the pages never draw; a note is drawn only when notes are asked for.
UNDRAWN = {"section", "synopsis", "boneyard", "pageBreak", "more"}
UPPERCASED = {"sceneHeading", "character", "transition"}

NOTE = re.compile(r"\[\[[\s\S]*?\]\]")
BONEYARD = re.compile(r"/\*[\s\S]*?\*/")


def emphasis_removed(text):
    """The text a page draws of `text`: notes removed, then each matched emphasis pair's markers
    dropped. Pairs do not nest, a pair closes at its nearest partner and may span lines; a marker
    without a partner is an ordinary character."""
    text = NOTE.sub("", text)
    out = []
    i = 0
    n = len(text)
    while i < n:
        matched = False
        for marker in ("***", "**", "*", "_", "~~", "+"):
            if not text.startswith(marker, i):
                continue
            if len(marker) == 1 and i + 1 >= n:
                continue
            close = text.find(marker, i + len(marker))
            if close < 0:
                continue
            out.append(text[i + len(marker):close])
            i = close + len(marker)
            matched = True
            break
        if not matched:
            out.append(text[i])
            i += 1
    return "".join(out)


def sung_marks_removed(text, needs_words=False):
    """A speech's line that opens with "~" (not "~~") is sung: it prints without its mark. So is an
    action's (`needs_words`), when words follow the mark; a mark alone there prints."""
    lines = []
    for line in text.split("\n"):
        if line.startswith("~") and not line.startswith("~~") and (not needs_words or line[1:].strip(" \t\r")):
            line = line[1:].lstrip(" \t")
        lines.append(line)
    return "\n".join(lines)


def printed_text(element, notes, flat_emphasis):
    """What a page draws of the element: the reading's own answer, or with `flat_emphasis` the
    flat pairing of markers the page was first specified with, which pairs across lines."""
    kind = element["type"]
    text = element.get("text", "")
    if kind in UNDRAWN:
        return None
    if kind == "note":
        return "[[ " + text + " ]]" if notes else None
    if not flat_emphasis:
        return element["printed"]
    if kind in UPPERCASED:
        text = text.upper()
    if kind in ("dialogue", "action"):
        text = sung_marks_removed(text, needs_words=kind == "action")
    return emphasis_removed(text)


def flattened(elements):
    for element in elements:
        yield element
        for side in ("left", "right"):
            yield from flattened(element.get(side, []))


# Marks that set the direction of a run of text, which a PDF reader may put around the words of a
# right-to-left script.
DIRECTION_MARKS = dict.fromkeys(map(ord, "\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"))


def words(text):
    # A reader of a PDF may give letters in their presentation forms (Arabic ligatures): the
    # compatibility form compares them with the letters typed.
    return unicodedata.normalize("NFKC", text.translate(DIRECTION_MARKS)).split()


class Script:
    """A script's reading as tolvex-dump gives it."""

    def __init__(self, dump, path, flat_emphasis=False):
        self.dump = dump
        self.path = path
        self.flat_emphasis = flat_emphasis
        self.exports = {}
        self.parse = run_json(dump, "printed", path)
        self.elements = list(flattened(self.parse["elements"]))

    def printed(self, notes, scene_numbers=False):
        """The reading's printed words, in order, each with the element it comes from."""
        out = []
        for index, element in enumerate(self.elements):
            text = printed_text(element, notes, self.flat_emphasis)
            if text is None:
                continue
            for word in words(text):
                out.append((word, index))
            if scene_numbers and element["type"] == "sceneHeading" and element.get("sceneNumber", "").strip():
                number = element["sceneNumber"]
                out += [(number, index), (number, index)]
        return out

    def hidden_words(self):
        """Words only hidden text holds: notes, boneyard, synopses, sections, and title-page
        notes that the page never draws."""
        hidden = set()
        for element in self.elements:
            kind = element["type"]
            text = element.get("text", "")
            if kind in ("section", "synopsis", "boneyard", "note"):
                hidden.update(words(text))
            for note in NOTE.findall(text):
                hidden.update(words(note[2:-2]))
        raw = read_text(self.path)
        for span in NOTE.findall(raw) + BONEYARD.findall(raw):
            hidden.update(words(span[2:-2]))
        return hidden

    def title_words(self, fields=None, sheet=False):
        """The title page's printed words, of every field or of `fields`; a sheet sets the title in
        capitals, and "UNTITLED" when there is none."""
        page = self.parse.get("titlePrinted", {})
        if not page:
            return []
        out = []
        for key, value in page.items():
            if fields is not None and key not in fields:
                continue
            if key == "customFields":
                for line in value:
                    out += words(line)
            elif key == "title" and sheet:
                out += words(value.upper()) or ["UNTITLED"]
            else:
                out += words(value)
        return out

    def marks_kept(self):
        """Elements whose reading keeps a mark the writer typed to force or hide it: a reading
        fault, listed with the line for whoever owns the reading."""
        out = []
        for element in self.elements:
            kind = element["type"]
            text = element.get("text", "")
            if kind in UNDRAWN or kind == "note":
                continue
            stripped = NOTE.sub("", text)
            first = stripped.lstrip()[:1]
            if (kind == "sceneHeading" and first == ".") or (kind == "character" and first == "@") \
                    or (kind == "action" and first == "!") or (kind == "transition" and first == ">") \
                    or (kind == "lyrics" and first == "~") or (kind == "centered" and (first == ">" or stripped.rstrip().endswith("<"))):
                out.append((kind, text))
            elif "/*" in stripped or "*/" in stripped or "[[" in stripped or "]]" in stripped:
                out.append((kind, text))
        return out

    def sung_in_action(self):
        out = []
        for element in self.elements:
            if element["type"] != "action":
                continue
            for line in element.get("text", "").split("\n"):
                if line.lstrip().startswith("~") and not line.lstrip().startswith("~~"):
                    out.append(line)
        return out


def read_text(path):
    with open(path, "rb") as handle:
        data = handle.read()
    return data.decode("utf-8", errors="replace")


def run(dump, command, path):
    result = subprocess.run([dump, command, path], capture_output=True, timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"tolvex-dump {command} {path}: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def run_json(dump, command, path):
    return json.loads(run(dump, command, path))


# --- What each export holds -------------------------------------------------------------------

PAGE_NUMBER = re.compile(r"^\d+\.$")
CONTINUED = "(CONT'D)"


def pdf_pages(data):
    with tempfile.TemporaryDirectory() as folder:
        pdf = os.path.join(folder, "script.pdf")
        with open(pdf, "wb") as handle:
            handle.write(data)
        text = subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                              check=True, timeout=600).stdout.decode("utf-8", errors="replace")
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return pages


def remembered(read):
    """`read` made once per script and arguments: the body and the title page are checked from
    the one export."""
    def once(script, *arguments):
        key = (read.__name__,) + arguments
        if key not in script.exports:
            script.exports[key] = read(script, *arguments)
        return script.exports[key]
    return once


@remembered
def pdf_words(script, notes):
    """The body's words in drawing order, and the title sheets' words. A body page's number,
    drawn first at its top, is left out."""
    pages = pdf_pages(run(script.dump, "export-pdf-notes" if notes else "export-pdf", script.path))
    paginated = run_json(script.dump, "paginate", script.path)
    body_count = paginated["bodyPages"]
    title_sheets = len(pages) - body_count
    title = [w for page in pages[:title_sheets] for w in words(page)]
    body = []
    for number, page in enumerate(pages[title_sheets:], start=1):
        page_words = words(page)
        if number > 1 and page_words and page_words[0] == f"{number}.":
            page_words = page_words[1:]
        body += page_words
    return body, title


@remembered
def fdx_words(script):
    data = run(script.dump, "export-fdx", script.path)
    root = ElementTree.fromstring(data)
    out = []
    content = root.find("Content")
    for paragraph in content.iter("Paragraph"):
        text = "".join(t.text or "" for t in paragraph.findall("Text"))
        out += words(text)
    title = []
    page = root.find("TitlePage")
    if page is not None:
        for paragraph in page.iter("Paragraph"):
            title += words("".join(t.text or "" for t in paragraph.findall("Text")))
    return out, title


def reread_words(script, command, suffix, notes):
    """The words the reading of the export prints, read as the application opens that file."""
    data = run(script.dump, command, script.path)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "export" + suffix)
        with open(path, "wb") as handle:
            handle.write(data)
        again = Script(script.dump, path, script.flat_emphasis)
        return [typed(again, w, e) for w, e in again.printed(notes)], again.title_words()


def typed(script, word, element):
    """A word with the kind of element it prints in: a script read again from its export prints
    each word as the same kind."""
    return f"{script.elements[element]['type']}:{word}"


def typed_printed(script, notes):
    return [(typed(script, w, e), e) for w, e in script.printed(notes)]


# --- Lining up ---------------------------------------------------------------------------------

Result = collections.namedtuple("Result", "missing hidden marks extra moved")

MARKUP = re.compile(r"\[\[|\]\]|/\*|\*/")


def after_continuation(got, j):
    """Where the words go on after the "(MORE)" at `j` and the continuation cue under it; none
    when `j` holds no such words."""
    if j >= len(got) or got[j] != "(MORE)":
        return None
    end = next((k for k in range(j + 1, min(len(got), j + 10)) if got[k] == CONTINUED), None)
    return None if end is None else end + 1


def lined_up(want, got, page_extras):
    """Walks both word lists together and gives the stretches where they part: (words of `want`,
    words of `got`) each. A word broken over two lines (at a hyphen, or between characters when
    it is longer than its column) counts as the word, and with `page_extras` the words a page adds
    to a broken speech are passed over. Where they part, the nearest place they meet again by
    three words in a row is taken; lining up by nearness rather than by longest common run keeps
    a script that repeats itself from being matched against its other copy."""
    parts = []
    i = j = 0
    window = 80
    while i < len(want) or j < len(got):
        if i < len(want) and j < len(got) and want[i] == got[j]:
            i += 1
            j += 1
            continue
        if page_extras and after_continuation(got, j) is not None:
            j = after_continuation(got, j)
            continue
        if i < len(want) and j < len(got) and want[i].startswith(got[j]):
            joined = got[j]
            k = j + 1
            while k < len(got) and len(joined) < len(want[i]):
                # A speech may break between pages inside a word ("report...|supposed").
                if page_extras and after_continuation(got, k) is not None:
                    k = after_continuation(got, k)
                    continue
                if not want[i].startswith(joined + got[k]):
                    break
                joined += got[k]
                k += 1
            if joined == want[i]:
                i += 1
                j = k
                continue
        meet = None
        for distance in range(1, 2 * window):
            for skip_want in range(0, distance + 1):
                skip_got = distance - skip_want
                a, b = i + skip_want, j + skip_got
                if a > len(want) or b > len(got):
                    continue
                if a == len(want) and b == len(got):
                    meet = (a, b)
                    break
                if want[a:a + 3] == got[b:b + 3] and len(want[a:a + 3]) == 3:
                    meet = (a, b)
                    break
            if meet:
                break
        if meet is None:
            meet = (min(i + 1, len(want)), min(j + 1, len(got)))
        parts.append((i, meet[0], j, meet[1]))
        i, j = meet
    return parts


def compared(expected, got, hidden, page_extras=False):
    """Words of `expected` (word, element) that `got` lacks, and words of `got` it does not expect,
    a word broken across lines counted as one."""
    want = [w for w, _ in expected]
    missing = []
    extra = []
    for a0, a1, b0, b1 in lined_up(want, got, page_extras):
        if "".join(want[a0:a1]) == "".join(got[b0:b1]):
            continue
        missing += expected[a0:a1]
        extra += got[b0:b1]
    # A word missing in one place and extra in another was moved.
    extra_count = collections.Counter(extra)
    moved = []
    still_missing = []
    for word, element in missing:
        if extra_count[word] > 0:
            extra_count[word] -= 1
            moved.append((word, element))
        else:
            still_missing.append((word, element))
    left_over = []
    for word in extra:
        if extra_count[word] > 0:
            extra_count[word] -= 1
            left_over.append(word)
    hidden_found = [w for w in left_over if w in hidden and w not in set(want)]
    marks = [w for w in left_over if w not in hidden_found and MARKUP.search(w)]
    other = [w for w in left_over if w not in hidden_found and w not in marks]
    return Result(still_missing, hidden_found, marks, other, moved)


# The title-page fields a Final Draft file carries.
FDX_TITLE_FIELDS = {"title", "author", "source", "draftDate", "contact", "copyright"}


def compared_title(expected, got, hidden):
    """The title page's words as multisets: its blocks print in the layout's order, not the
    fields'."""
    want = collections.Counter(expected)
    have = collections.Counter(got)
    missing = []
    surplus = have - want
    for word in (want - have).elements():
        # A word longer than its block is broken between characters over two lines or more.
        pieces = broken_word(word, got, surplus)
        if pieces:
            surplus -= collections.Counter(pieces)
        else:
            missing.append((word, None))
    left_over = list(surplus.elements())
    hidden_found = [w for w in left_over if w in hidden]
    marks = [w for w in left_over if w not in hidden_found and MARKUP.search(w)]
    other = [w for w in left_over if w not in hidden_found and w not in marks]
    return Result(missing, hidden_found, marks, other, [])


def broken_word(word, got, surplus):
    """The run of words of `got` that spell `word` when joined, each still unaccounted for."""
    for start in range(len(got)):
        if not word.startswith(got[start]) or not surplus[got[start]]:
            continue
        joined = ""
        for end in range(start, len(got)):
            joined += got[end]
            if joined == word:
                return got[start:end + 1]
            if not word.startswith(joined):
                break
    return None


def check_title(script, form):
    if form in REPORTS:
        return check_report_title(script, form)
    notes = form in ("fountain-notes", "highland")
    hidden = script.hidden_words() | title_hidden_words(script)
    if form in ("pdf", "pdf-notes"):
        _body, got = pdf_words(script, form == "pdf-notes")
        return compared_title(script.title_words(sheet=True), got, hidden)
    if form == "fdx":
        _body, got = fdx_words(script)
        return compared_title(script.title_words(FDX_TITLE_FIELDS), got, hidden)
    command, suffix = {"fountain": ("export-fountain", ".fountain"),
                       "fountain-notes": ("export-fountain-notes", ".fountain"),
                       "highland": ("export-highland", ".highland")}[form]
    _body, got = reread_words(script, command, suffix, notes)
    return compared_title(script.title_words(), got, hidden)


def title_hidden_words(script):
    hidden = set()
    for key, value in script.parse.get("titlePage", {}).items():
        values = [field[1] for field in value] if key == "customFields" else [value]
        for text in values:
            for span in NOTE.findall(text) + BONEYARD.findall(text):
                hidden.update(words(span[2:-2]))
    return hidden


# A note the reading takes as one: no blank line inside it.
SOURCE_NOTE = re.compile(r"\[\[(?:(?!\n\n)[\s\S])*?\]\]")
SCENE_NUMBER = re.compile(r"\s#[^#\s]+#\s*$")
SECTION = re.compile(r"^\s*#+\s")
MARK_CHARACTERS = str.maketrans("", "", "*_+~!@><^.\\")


def comparable(word_list):
    """Words reduced to their letters and the marks that are not markup, in one case."""
    out = []
    for word in word_list:
        word = word.translate(MARK_CHARACTERS).casefold()
        if word:
            out.append(word)
    return out


def boneyards_removed(text):
    """The text without its boneyards, one inside another taken out with the outer one."""
    out = []
    depth = 0
    i = 0
    while i < len(text):
        if text.startswith("/*", i):
            depth += 1
            i += 2
        elif depth and text.startswith("*/", i):
            depth -= 1
            i += 2
        else:
            if not depth:
                out.append(text[i])
            i += 1
    return "".join(out)


def source_words(script):
    text = read_text(script.path).lstrip("\ufeff").replace("\r\n", "\n").replace("\r", "\n")
    if script.parse.get("titlePage"):
        # The body starts at the line of its first element, whatever the title block holds.
        first = next((e.get("text", "").split("\n")[0].strip() for e in script.elements if e.get("text", "").strip()), "")
        at = text.find(first) if first else -1
        text = text[text.rfind("\n", 0, at) + 1:] if at >= 0 else text
    text = boneyards_removed(text)
    text = SOURCE_NOTE.sub("", text)
    kept = []
    for line in text.split("\n"):
        stripped = line.strip()
        if stripped.startswith("=") or SECTION.match(line) or (stripped.startswith("[[") and stripped.endswith("]]")):
            continue
        kept.append(SCENE_NUMBER.sub("", line))
    return comparable(words("\n".join(kept)))


def check_source(script):
    expected = [(w, e) for w, e in script.printed(False)]
    want = [(comparable([w]) or [""])[0] for w, _ in expected]
    keep = [k for k, w in enumerate(want) if w]
    return compared([(want[k], expected[k][1]) for k in keep], source_words(script), set())


def hidden_only(script, notes):
    """Words, reduced as `comparable` reduces them, that the script file holds only inside its
    boneyards, and its notes unless `notes` puts them on the pages: any of them in an export is
    hidden text printed, whatever the reading made of its line."""
    if not script.path.endswith(".fountain"):
        return set()
    raw = read_text(script.path).replace("\r\n", "\n").replace("\r", "\n")
    hidden = []
    for span in ([] if notes else SOURCE_NOTE.findall(raw)) + BONEYARD.findall(raw):
        hidden += words(span[2:-2])
    shown = set(source_words(script))
    if notes:
        for span in SOURCE_NOTE.findall(raw):
            shown.update(comparable(words(span[2:-2])))
    return set(comparable(hidden)) - shown


def with_hidden_printed(result, got, script, notes):
    only = hidden_only(script, notes)
    printed_hidden = [w for w in got if (comparable([w]) or [""])[0] in only]
    return result._replace(hidden=result.hidden + [w for w in printed_hidden if w not in result.hidden])


# --- Reports of names and headings -------------------------------------------------------------

EXTENSION = re.compile(r"[(\uff08].*?[)\uff09]")
REPEATED = re.compile(r" \(\d+ of \d+\)$")
WORD_XML = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def speaker(printed_cue):
    """A speaker's name as the cue prints it: its extensions and the dual mark left out, and the
    quotes a nickname is set off in."""
    name = " ".join(words(EXTENSION.sub("", printed_cue).replace("^", "")))
    if len(name) > 2 and name[0] == name[-1] == '"':
        name = name[1:-1].strip()
    return name


def heading_words(text):
    """A heading's words without its punctuation: a report of scenes writes a heading from its
    parts ("INT. HOUSE - DAY" for "INT HOUSE--DAY"), the same words in its own marks."""
    return set(re.sub(r"[^\w']+", " ", text).casefold().split())


def speakers(script):
    out = []
    for element in script.elements:
        if element["type"] == "character":
            name = speaker(element["printed"])
            if name and name not in out:
                out.append(name)
    return out


def scenes(script):
    """Each scene's printed heading and the speakers of the scene, in order."""
    out = []
    for element in script.parse["elements"]:
        if element["type"] == "sceneHeading":
            out.append((" ".join(words(element["printed"])), []))
        elif out:
            for inner in flattened([element]):
                if inner["type"] == "character":
                    name = speaker(inner["printed"])
                    if name and name not in out[-1][1]:
                        out[-1][1].append(name)
    return out


def markdown_title(lines):
    """The title and author lines a report opens with under its heading, as words: up to the
    first empty line or the count of what it lists. A title or author of several lines goes on
    over the lines after its own."""
    out = []
    for line in lines[1:]:
        if not line.strip() or line.startswith("*Showing "):
            break
        if line.startswith("### "):
            line = line[4:]
        elif line.startswith("*by "):
            line = line[4:]
        if line.endswith("*"):
            line = line[:-1]
        out += words(line)
    return out


@remembered
def cast_markdown(script):
    lines = run(script.dump, "export-cast-markdown", script.path).decode("utf-8").split("\n")
    title = markdown_title(lines)
    shown = next((k for k, line in enumerate(lines) if line.startswith("*Showing ")), len(lines))
    names = [" ".join(words(line[4:])) for line in lines[shown:] if line.startswith("### ")]
    return names, title


@remembered
def cast_docx(script):
    data = run(script.dump, "export-cast-docx", script.path)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cast.docx")
        with open(path, "wb") as handle:
            handle.write(data)
        with zipfile.ZipFile(path) as archive:
            root = ElementTree.fromstring(archive.read("word/document.xml"))
    body = root.find(WORD_XML + "body")
    title = []
    names = []
    for child in body:
        if child.tag == WORD_XML + "p":
            title += words("".join(t.text or "" for t in child.iter(WORD_XML + "t")))
        elif child.tag == WORD_XML + "tbl":
            rows = child.findall(WORD_XML + "tr")
            header = ["".join(t.text or "" for t in cell.iter(WORD_XML + "t")) for cell in rows[0].findall(WORD_XML + "tc")]
            column = header.index("Name")
            for row in rows[1:]:
                cells = row.findall(WORD_XML + "tc")
                names.append(" ".join(words("".join(t.text or "" for t in cells[column].iter(WORD_XML + "t")))))
    return names, title


@remembered
def breakdown_markdown(script):
    lines = run(script.dump, "export-breakdown-markdown", script.path).decode("utf-8").split("\n")
    title = markdown_title(lines)
    out = []
    for line in lines:
        if line.startswith("## "):
            heading = REPEATED.sub("", line[3:])
            out.append((" ".join(words(heading.split(" \u00b7 ", 1)[-1])), []))
        elif line.startswith("- **Cast**: ") and out:
            out[-1][1].append(line[len("- **Cast**: "):])
    return out, title


def compared_names(want, got, hidden):
    """Names, each a whole, that an export lacks or adds. A cue prints in capitals and a list
    names the speaker as the cue was typed, so case does not count."""
    want_folded = {name.casefold() for name in want}
    got_folded = {name.casefold() for name in got}
    missing = [(name, "report") for name in want if name.casefold() not in got_folded]
    extra = [name for name in got if name.casefold() not in want_folded]
    hidden_found = [name for name in extra if set(name.split()) & hidden]
    marks = [name for name in extra if name not in hidden_found and MARKUP.search(name)]
    other = [name for name in extra if name not in hidden_found and name not in marks]
    return Result(missing, hidden_found, marks, other, [])


def check_report(script, form):
    hidden = script.hidden_words()
    if form == "breakdown-markdown":
        got, _title = breakdown_markdown(script)
        want = scenes(script)
        if len(got) != len(want):
            return Result([(f"{len(want)} scenes", None)], [], [], [f"{len(got)} scenes"], [])
        result = Result([], [], [], [], [])
        folded_hidden = {word.casefold() for word in hidden}
        for (want_heading, want_cast), (got_heading, got_cast) in zip(want, got):
            # A cast name may hold the comma the list parts names with: the cast is compared by
            # its words.
            for want_text, got_text in ((want_heading, got_heading), (" ".join(want_cast), " ".join(got_cast))):
                want_words = heading_words(want_text)
                got_words = heading_words(got_text)
                missing = [(w, "report") for w in sorted(want_words - got_words)]
                extra = sorted(got_words - want_words)
                hidden_found = [w for w in extra if w in folded_hidden]
                marks = [w for w in extra if w not in hidden_found and MARKUP.search(w)]
                other = [w for w in extra if w not in hidden_found and w not in marks]
                if missing or extra:
                    other = other + [f"(in {got_text!r})"] if other or missing else other
                result = Result(result.missing + missing, result.hidden + hidden_found, result.marks + marks,
                                result.extra + other, [])
        return result
    got, _title = cast_markdown(script) if form == "cast-markdown" else cast_docx(script)
    return compared_names(speakers(script), got, hidden)


def check_report_title(script, form):
    hidden = script.hidden_words() | title_hidden_words(script)
    if form == "cast-docx":
        # A Word document is headed by the title exports are named by: the title on one line,
        # or "Untitled".
        _names, got = cast_docx(script)
        return compared_title(script.title_words({"title"}) or ["Untitled"], got, hidden)
    _body, got = cast_markdown(script) if form == "cast-markdown" else breakdown_markdown(script)
    return compared_title(script.title_words({"title", "author"}), got, hidden)


def check(script, form):
    if form in REPORTS:
        return check_report(script, form)
    if form in ("pdf", "pdf-notes", "fdx"):
        got = pdf_words(script, form == "pdf-notes")[0] if form != "fdx" else fdx_words(script)[0]
        return with_hidden_printed(check_lined_up(script, form), got, script, form == "pdf-notes")
    return check_lined_up(script, form)


def check_lined_up(script, form):
    if form == SOURCE:
        if not script.path.endswith(".fountain"):
            return Result([], [], [], [], [])
        return check_source(script)
    notes = form in ("pdf-notes", "fountain-notes", "highland")
    if form in ("pdf", "pdf-notes"):
        got, _title = pdf_words(script, notes)
        return compared(script.printed(notes, scene_numbers=True), got, script.hidden_words(), page_extras=True)
    elif form == "fdx":
        got, _title = fdx_words(script)
        expected = script.printed(False)
    elif form == "fountain":
        got, _title = reread_words(script, "export-fountain", ".fountain", False)
        expected = typed_printed(script, False)
    elif form == "fountain-notes":
        got, _title = reread_words(script, "export-fountain-notes", ".fountain", True)
        expected = typed_printed(script, True)
    else:
        got, _title = reread_words(script, "export-highland", ".highland", True)
        expected = typed_printed(script, True)
    return compared(expected, got, script.hidden_words())


def scripts_in(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.endswith((".fountain", ".fdx", ".highland")):
                    yield os.path.join(path, name)
        else:
            yield path


def element_line(script, index):
    if index is None:
        return "title page"
    if index == "report":
        return "a name or heading of the report"
    element = script.elements[index]
    return f'{element["type"]}: {element.get("text", "")[:100]!r}'


def report(script, form, result, verbose):
    lines = []
    for label, items in (("missing", result.missing), ("moved", result.moved)):
        by_element = collections.OrderedDict()
        for word, element in items:
            by_element.setdefault(element, []).append(word)
        for element, found in by_element.items():
            lines.append(f"    {label}: {' '.join(found)}    <- {element_line(script, element)}")
    for label, items in (("hidden", result.hidden), ("markup", result.marks), ("extra", result.extra)):
        if items:
            lines.append(f"    {label}: {' '.join(items[:40])}{' ...' if len(items) > 40 else ''}")
    return lines if verbose or lines else []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--dump", default=os.path.join(os.path.dirname(__file__), "..", "build", "tools", "tolvex-dump"))
    parser.add_argument("--formats", default=",".join(FORMATS))
    parser.add_argument("--flat-emphasis", action="store_true",
                        help="read emphasis as flat pairs that may span lines, not as the reading does")
    parser.add_argument("-v", "--verbose", action="store_true")
    arguments = parser.parse_args()
    forms = arguments.formats.split(",")
    totals = collections.Counter()
    for path in scripts_in(arguments.paths):
        try:
            script = Script(arguments.dump, path, arguments.flat_emphasis)
        except Exception as error:  # a script the reading refuses is a finding, not a stop
            print(f"{path}: {error}")
            totals["unread"] += 1
            continue
        name = os.path.basename(path)
        for kind, text in script.marks_kept():
            print(f"{name}: the reading keeps a mark: {kind}: {text[:100]!r}")
            totals["reading marks"] += 1
        for line in script.sung_in_action():
            print(f"{name}: a sung line inside action: {line[:100]!r}")
            totals["sung in action"] += 1
        for form in forms:
            parts = (("", check),) if form == SOURCE else (("", check), (" title", check_title))
            for part, checker in parts:
                try:
                    result = checker(script, form)
                except Exception as error:
                    print(f"{name} [{form}{part}]: {error}")
                    totals[f"{form}{part} failed"] += 1
                    continue
                counts = {field: len(getattr(result, field)) for field in result._fields}
                for field, count in counts.items():
                    totals[f"{form}{part} {field}"] += count
                lines = report(script, form, result, arguments.verbose)
                if lines or arguments.verbose:
                    print(f"{name} [{form}{part}]: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
                    print("\n".join(lines))
    print("totals:")
    for key in sorted(totals):
        print(f"  {key}: {totals[key]}")
    differences = sum(v for k, v in totals.items() if k not in ("sung in action", "reading marks"))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
