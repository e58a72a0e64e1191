#!/usr/bin/python3
"""Miravel's code page 932 against Python's cp932 codec, asked now, not
remembered: every one- and two-byte sequence decoded, every character of
the Basic Multilingual Plane and a sample of the others encoded, and mixed
sequences of both, through cp932_pipe.
  cp932_codec_test.py [EMULATOR] CP932_PIPE"""
import codecs
import random
import subprocess
import sys
import unittest

if sys.argv[1:] == ["--help"]:
    print(__doc__)
    sys.exit(0)
if not sys.argv[1:]:
    sys.exit(__doc__)
PIPE = sys.argv[1:]
LEADS = [*range(0x81, 0xA0), *range(0xE0, 0xFD)]
GETA = "\u3013"
SHOWN = 10  # mismatches shown of a run


def run_pipe(questions):
    """The pipe's answers to (word, bytes) questions, one line each."""
    done = subprocess.run(PIPE, input="".join(f"{word} {x.hex()}\n" for word, x in questions),
                          capture_output=True, text=True, timeout=120, check=True)
    answers = done.stdout.splitlines()
    assert len(answers) == len(questions), f"{len(answers)} answers to {len(questions)} questions"
    return answers


class Lacking:
    """An error handler that writes 〓 for each character the codec lacks,
    and counts them."""

    def __init__(self):
        self.count = 0

    def __call__(self, error):
        self.count += error.end - error.start
        return GETA * (error.end - error.start), error.end


LACKING = Lacking()
codecs.register_error("miravel-geta", LACKING)


def python_encoded(text):
    LACKING.count = 0
    sjis = text.encode("cp932", errors="miravel-geta")
    return f"{sjis.hex()} {LACKING.count}"


def decodings():
    rng = random.Random(932)
    # Lead bytes next to each other and to bytes that end a pair early,
    # so that giving up one byte shows in what follows.
    alphabet = [*LEADS, 0x40, 0x7E, 0x7F, 0x80, 0x9F, 0xA0, 0xDF, 0xFC, 0xFD, 0x0A, 0x41]
    inputs = [bytes([b]) for b in range(256)]
    inputs += [bytes([a, b]) for a in range(256) for b in range(256)]
    inputs += [bytes(rng.choice(alphabet) for _ in range(rng.randint(3, 9))) for _ in range(5000)]
    return inputs


def encodings():
    rng = random.Random(932)
    scalars = [c for c in range(0x10000) if not 0xD800 <= c < 0xE000]
    scalars += [0x10000, 0x1F600, 0x20B9F, 0x10FFFF] + list(range(0x10000, 0x110000, 4093))
    texts = [chr(c) for c in scalars]
    # Characters side by side, lacking ones among them.
    texts += ["".join(chr(rng.choice(scalars)) for _ in range(rng.randint(2, 8))) for _ in range(3000)]
    return texts


def waits_for_a_trail_byte(b):
    try:
        bytes([b]).decode("cp932")
        return False
    except UnicodeDecodeError as e:
        return e.reason == "incomplete multibyte sequence"


class Cp932Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.decoded, cls.encoded, cls.leads = decodings(), encodings(), [bytes([b]) for b in range(256)]
        answers = iter(run_pipe([("decode", x) for x in cls.decoded] +
                                [("encode", t.encode("utf-8")) for t in cls.encoded] +
                                [("lead", b) for b in cls.leads]))
        cls.answers = [[next(answers) for _ in inputs] for inputs in (cls.decoded, cls.encoded, cls.leads)]

    def compare(self, inputs, got, expected, show=repr):
        wrong = [(show(x), g, e) for x, g, e in zip(inputs, got, expected) if g != e]
        if wrong:
            self.fail(f"{len(wrong)} of {len(inputs)} differ (input, Miravel, Python): {wrong[:SHOWN]}")

    def test_decodes_as_python(self):
        expected = [x.decode("cp932", errors="replace").encode("utf-8").hex() for x in self.decoded]
        self.compare(self.decoded, self.answers[0], expected, show=bytes.hex)

    def test_encodes_as_python(self):
        expected = [python_encoded(t) for t in self.encoded]
        self.compare(self.encoded, self.answers[1], expected, show=ascii)

    def test_lead_bytes_are_those_python_waits_on(self):
        expected = [str(int(waits_for_a_trail_byte(b[0]))) for b in self.leads]
        self.compare(self.leads, self.answers[2], expected, show=bytes.hex)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
