"""A Dask worker preload for CI: the first task any worker loaded with it
starts kills that worker's process at once, and only the first (the file
named by KESTRION_DIES_ONCE_MARKER records it), so that a run shows a dead
worker's partition run again elsewhere.
usage: dask worker SCHEDULER --preload scripts/lib/dask_worker_dies_once.py
"""
import os

from distributed import WorkerPlugin


class DiesOnce(WorkerPlugin):
    def transition(self, key, start, finish, **kwargs):
        if finish != "executing":
            return
        try:
            os.close(os.open(os.environ["KESTRION_DIES_ONCE_MARKER"], os.O_CREAT | os.O_EXCL | os.O_WRONLY))
        except FileExistsError:
            return
        os._exit(9)


async def dask_setup(worker):
    await worker.plugin_add(DiesOnce(), name="kestrion-dies-once")
