"""The console dialogue over a whole input: what goes to standard output
and to standard error."""
from .computation import OVERFLOW_LINE, TYPED, compute_shares, new_record
from .text import Reader, format_fixed6

BANNER = "\n<<< Kestrion : Ver 2.00 >>>\n\nExit with CTRL+C\n\n"
PROMPTS = ("star1 radius (0-1) : ", "star2 radius (0-1) : ", "star1 temperature  : ", "star2 temperature  : ",
           "wavelength (Angstrom) : ")
DASHES = "-" * 40 + "\n"
REPORT = (("Radius\n    star1=", "star1_radius"), ("\n    star2=", "star2_radius"),
          ("\nTemperture\n    star1=", "star1_temperature"), ("\n    star2=", "star2_temperature"),
          ("\nLuminosity\n    star1=", "star1_share"), ("\n    star2=", "star2_share"),
          ("\nWaveLength ", "wavelength_angstrom"))
REPORT_END = " (Angstrom)\n" + DASHES + "\n"


def report(record):
    return "".join(text + format_fixed6(record[field]) for text, field in REPORT) + REPORT_END


def run_dialogue(data, on_cycle=None):
    """(standard output, standard error) for the input bytes `data`."""
    out, err = [], []
    for stream, text in dialogue(data, on_cycle):
        (err if stream == "err" else out).append(text)
    return "".join(out), "".join(err)


def dialogue(data, on_cycle=None):
    """What the program writes for the input bytes `data`, in order, as
    ("out" or "err", text) pairs; calls on_cycle(record, stars_that_overflowed) after
    each cycle's computation."""
    reader = Reader(data)
    record = new_record()
    yield "out", BANNER
    while True:
        for prompt, field in zip(PROMPTS, TYPED):
            yield "out", prompt
            try:
                value = reader.read_value()
            except EOFError:
                yield "out", "\n"
                return
            if value is None:
                reader.discard_line()  # the field keeps its value
            else:
                record[field] = value
        yield "out", DASHES
        overflowed = compute_shares(record)
        for _ in overflowed:
            yield "err", OVERFLOW_LINE
        if on_cycle:
            on_cycle(record, overflowed)
        yield "out", report(record)
