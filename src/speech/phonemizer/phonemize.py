#!/usr/bin/env python3
"""Text to IPA phonemes for the neural voices, through espeak-ng (American English).

One-shot:  phonemize.py TEXT        prints {"phonemes": "...", "n_tokens": N}
Serve:     phonemize.py --serve     reads one JSON array ["text"] per line on standard input and
                                    answers one line {"phonemes": "..."} per request, in order.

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

VOICE = os.environ.get("TOLVEX_PHONEMIZER_VOICE", "en-us")
PUNCTUATION = re.compile(r'([;:,.!?¡¿—…"«»“”()]+)')
ESPEAK = shutil.which("espeak-ng") or "/usr/bin/espeak-ng"


def espeak_ipa(text):
    result = subprocess.run([ESPEAK, "-q", "--ipa", "-v", VOICE, "--stdin"], input=text.encode("utf-8"),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    # espeak-ng writes one line per clause; a line break inside the text is only a space.
    return " ".join(result.stdout.decode("utf-8", "replace").split())


def phonemize(text):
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
            ipa = espeak_ipa(part)
            if ipa:
                pieces.append(ipa)
    return " ".join(pieces)


def serve():
    for line in sys.stdin:
        try:
            request = json.loads(line)
            text = request[0] if isinstance(request, list) and request and isinstance(request[0], str) else ""
            reply = {"phonemes": phonemize(text)}
        except Exception as error:   # a bad request still gets its one reply line
            reply = {"phonemes": "", "error": str(error)}
        sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
        sys.stdout.flush()


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--serve":
        serve()
        return 0
    if len(sys.argv) != 2:
        sys.stderr.write("usage: phonemize.py TEXT | --serve\n")
        return 2
    phonemes = phonemize(sys.argv[1])
    print(json.dumps({"phonemes": phonemes, "n_tokens": len(phonemes)}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
