#!/usr/bin/env python3
"""Text to the phoneme symbols of the neural voices, through espeak-ng, in the voice's language.

One-shot:  phonemize.py TEXT [LANGUAGE]   prints {"phonemes": "...", "n_tokens": N}
Serve:     phonemize.py --serve           reads one JSON array ["text"] or ["text", "LANGUAGE"] per
                                          line on standard input and answers one line
                                          {"phonemes": "..."} per request, in order.

LANGUAGE is espeak-ng's name for it: "en-us" (the default), "en-gb", "pt-br".

Punctuation is kept in the phoneme string (espeak-ng itself drops it), because the synthesizer
silences the spans the model gives punctuation. The text reaches espeak-ng on its standard
input, so a text that begins with "-" is read, not taken for an option.
"""
import json
import os
import re
import shutil
import subprocess
import sys

DEFAULT_LANGUAGE = "en-us"
LANGUAGE_NAME = re.compile(r"^[a-z]{2,3}(-[a-z0-9]{1,8})*$")
PUNCTUATION = re.compile(r'([;:,.!?¡¿—…"«»“”()]+)')
# The program Tolvex checked for before starting this script, where it named one.
ESPEAK = os.environ.get("KOKORO_ESPEAK_NG") or shutil.which("espeak-ng") or "/usr/bin/espeak-ng"
TIE = "^"
SYLLABIC = "\u0329"   # combining vertical line below: n̩, l̩, m̩

# espeak-ng's IPA, its multi-letter phonemes joined by TIE, rewritten into the symbols the voices
# were trained on: one letter per diphthong (A I W Y, O or Q), one per affricate (ʤ ʧ), a small
# schwa before a syllabic consonant, and r-coloured vowels spelled with ɹ. Applied in order.
COMMON = [
    ("a^ɪ", "I"), ("a^ʊ", "W"), ("e^ɪ", "A"), ("ɔ^ɪ", "Y"),
    ("d^ʒ", "ʤ"), ("t^ʃ", "ʧ"), ("t^s", "ʦ"), ("d^z", "ʣ"),
    ("ə^l", "ᵊl"),
]
AMERICAN = [
    ("o^ʊ", "O"),
    ("ɚɹ", "əɹ"), ("ɚ", "əɹ"), ("ɝ", "ɜɹ"),
    ("ɜːɹ", "ɜɹ"), ("ɜː", "ɜɹ"),
    ("ɪə", "iə"),
    ("ː", ""),       # American voices do not mark vowel length
]
BRITISH_ONLY = [
    ("ə^ʊ", "Q"), ("o^ʊ", "Q"), ("e^ə", "ɛː"), ("i^ə", "ɪə"),
]
# Sounds English voices have no symbol for, after the pairs above.
SINGLE = str.maketrans({"r": "ɹ", "x": "k", "ç": "k", "ɐ": "ə", "ɬ": "l", "e": "A", "ʲ": None})
SYLLABIC_CONSONANT = re.compile(r"(\S)" + SYLLABIC)


def language_of(name):
    """The language asked for, lower-cased, or the default for none or a name espeak-ng could
    take for something else."""
    name = (name or "").strip().lower()
    return name if LANGUAGE_NAME.match(name) else DEFAULT_LANGUAGE


def to_voice_symbols(ipa, language):
    if not language.startswith("en"):
        # Other languages' voices were trained on espeak-ng's own symbols.
        return ipa.replace(TIE, "")
    british = language.startswith("en-gb") or language == "en"
    for old, new in COMMON + (BRITISH_ONLY if british else AMERICAN):
        ipa = ipa.replace(old, new)
    ipa = SYLLABIC_CONSONANT.sub(r"ᵊ\1", ipa).replace(SYLLABIC, "")
    return ipa.replace(TIE, "").translate(SINGLE)


def espeak_ipa(text, language):
    result = subprocess.run([ESPEAK, "-q", "--ipa", "--tie=" + TIE, "-v", language, "--stdin"],
                            input=text.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    # espeak-ng writes one line per clause; a line break inside the text is only a space.
    return to_voice_symbols(" ".join(result.stdout.decode("utf-8", "replace").split()), language)


def phonemize(text, language=DEFAULT_LANGUAGE):
    pieces = []
    for part in PUNCTUATION.split(text.replace("\n", " ")):
        if not part.strip():
            continue
        if PUNCTUATION.fullmatch(part):
            marks = part.replace("(", ",").replace(")", ",")
            if pieces:
                pieces[-1] += marks
            else:
                pieces.append(marks)
        else:
            ipa = espeak_ipa(part, language)
            if ipa:
                pieces.append(ipa)
    return " ".join(pieces)


def serve():
    for line in sys.stdin:
        try:
            request = json.loads(line)
            text = request[0] if isinstance(request, list) and request and isinstance(request[0], str) else ""
            asked = request[1] if isinstance(request, list) and len(request) > 1 and isinstance(request[1], str) else ""
            reply = {"phonemes": phonemize(text, language_of(asked))}
        except Exception as error:   # a bad request still gets its one reply line
            reply = {"phonemes": "", "error": str(error)}
        sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
        sys.stdout.flush()


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--serve":
        serve()
        return 0
    if len(sys.argv) not in (2, 3):
        sys.stderr.write("usage: phonemize.py TEXT [LANGUAGE] | --serve\n")
        return 2
    phonemes = phonemize(sys.argv[1], language_of(sys.argv[2] if len(sys.argv) == 3 else ""))
    print(json.dumps({"phonemes": phonemes, "n_tokens": len(phonemes)}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
