"""Runs the screen reader Orca with its debug log written a line at a time, so that a test can
read what it has said so far: Orca opens its debug file with Python's default buffering, which
holds back the last few thousand characters until the buffer fills or Orca ends.

Usage: python3 run_orca.py ORCA DEBUG-FILE [ORCA-OPTION...]
  ORCA         the orca launcher (a Python script)
  DEBUG-FILE   passed to Orca as --debug-file, opened line-buffered
"""
import builtins
import os
import runpy
import sys


def main():
    launcher, debug_file, *options = sys.argv[1:]
    debug_path = os.path.abspath(debug_file)
    real_open = builtins.open

    def open_line_buffered(file, mode='r', buffering=-1, *args, **kwargs):
        if isinstance(file, str) and 'w' in mode and os.path.abspath(file) == debug_path:
            buffering = 1
        return real_open(file, mode, buffering, *args, **kwargs)

    builtins.open = open_line_buffered
    sys.argv = [launcher, '--debug-file', debug_file, *options]
    runpy.run_path(launcher, run_name='__main__')


if __name__ == '__main__':
    main()
