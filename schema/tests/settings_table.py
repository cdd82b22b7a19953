"""What the hosts' read-back tests share: the settings table as the build
writes it to JSON (schema/generate), the sentence a one-line description
makes, and one way to report what differs from the table."""
import json
import sys


def load(path):
    """The table's rows, in its order."""
    with open(path, encoding="utf-8") as file:
        return json.load(file)["settings"]


def sentence(text):
    """A description as a host shows it: with its first letter capitalised."""
    return text[:1].upper() + text[1:]


def report(host, table, failures):
    """Prints each failure and a summary; the exit status of the test."""
    for failure in failures:
        print(f"{host}: FAILED: {failure}", file=sys.stderr)
    print(f"{host}: {len(table)} settings read back, {len(failures)} differ from the table")
    return 1 if failures else 0
