"""run_dir.py -- a fresh copy of the game's run folder for one end-to-end run.

The copy holds every file of the run folder but high.scr, so a run starts from the default
table; the caller removes it (shutil.rmtree) when the run is over.
"""
import os
import shutil
import tempfile


def fresh_run_dir(run_dir, prefix):
    work = tempfile.mkdtemp(prefix=prefix)
    for name in os.listdir(run_dir):
        src = os.path.join(run_dir, name)
        if os.path.isfile(src) and name != "high.scr":
            shutil.copy(src, work)
    return work
