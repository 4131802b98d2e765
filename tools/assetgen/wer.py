#!/usr/bin/python3
"""Word error rate of the customer's lines as a speech recogniser hears them,
at each customer's pitch.

    /usr/bin/python3 tools/assetgen/wer.py            # the files in assets/sounds
    /usr/bin/python3 tools/assetgen/wer.py --rev main # the files of a git revision

The game plays every line faster and higher or slower and lower together (a
change of frequency), so each file is resampled with sox's `speed` before
Debian's pocketsphinx (pocketsphinx-en-us model) transcribes it. Prints what
it heard per line and pitch, then the word error rate per pitch: word
substitutions, deletions and insertions over the words of the lines.
A developer tool; the tests do not run it."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import sounds  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PITCHES = (1.0, 0.9, 0.8)


# Spellings of one word: the recogniser's dictionary and the game's texts differ.
SAME_WORD = {"ok": "okay", "hm": "hmm"}


def words(text):
    return [SAME_WORD.get(w, w)
            for w in re.sub(r"[^a-z' ]", " ", text.lower()).split()]


def edits(ref, hyp):
    """Levenshtein distance between two word lists."""
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1,
                                       prev + (r != h))
    return row[-1]


def sound_file(res_id):
    name = "voice_" + sounds.VOICE_NAMES[res_id]
    return f"assets/sounds/{res_id}_{name}.ogg"


def read_ogg(path, rev, tmp):
    if rev is None:
        return os.path.join(ROOT, path)
    out = os.path.join(tmp, os.path.basename(path))
    with open(out, "wb") as f:
        subprocess.run(["git", "-C", ROOT, "show", f"{rev}:{path}"],
                       stdout=f, check=True)
    return out


def transcribe(ogg, pitch, tmp):
    wav = os.path.join(tmp, "heard.wav")
    subprocess.run(["sox", "-R", ogg, "-r", "16000", "-b", "16", "-c", "1",
                    wav, "speed", str(pitch)], check=True)
    heard = subprocess.run(["pocketsphinx_continuous", "-infile", wav,
                            "-logfn", os.devnull], check=True,
                           capture_output=True, text=True).stdout
    return " ".join(heard.split())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--rev", help="read the sound files of this git revision")
    args = ap.parse_args()
    errors = {p: 0 for p in PITCHES}
    total = 0
    with tempfile.TemporaryDirectory() as tmp:
        for res_id, text in sounds.VOICES.items():
            ogg = read_ogg(sound_file(res_id), args.rev, tmp)
            ref = words(text)
            total += len(ref)
            for p in PITCHES:
                heard = transcribe(ogg, p, tmp)
                e = edits(ref, words(heard))
                errors[p] += e
                print(f"{res_id} x{p}: {e}/{len(ref)}  \"{text}\" -> "
                      f"\"{heard}\"")
    print()
    print("| pitch | " + " | ".join(f"{p}" for p in PITCHES) + " |")
    print("|---|" + "---|" * len(PITCHES))
    print("| WER | " + " | ".join(f"{100.0 * errors[p] / total:.0f}% "
                                   f"({errors[p]}/{total})" for p in PITCHES)
          + " |")


if __name__ == "__main__":
    main()
