# Run inside gdb attached to a running marlowind (gdb -p PID -batch -x live_blocks_gdb.py): walks
# the tracked allocator's live-block lists while the process stands still and writes, to the file
# LIVE_BLOCKS_OUT names, "TOTAL <blocks> <bytes>" and then "<place> <blocks> <bytes>" for each
# allocation place, the largest first. It reads the lists' own layout: 64 lists of 64 bytes with
# the newest block's header at offset 16, and 64-byte block headers (older block at 0, the owner
# place's file at 40 and line at 48, the payload size at 52); the allocator asserts both sizes.
import collections
import os
import struct

import gdb

process = gdb.selected_inferior()
lists = int(gdb.parse_and_eval("(long)&'(anonymous namespace)::g_Lists'"))
names = {}


def text_at(address):
    if address == 0:
        return "?"
    if address not in names:
        names[address] = bytes(process.read_memory(address, 200)).split(b"\0")[0].decode(errors="replace")
    return names[address]


blocks = collections.Counter()
sizes = collections.Counter()
for index in range(64):
    header = struct.unpack("<Q", bytes(process.read_memory(lists + 64 * index + 16, 8)))[0]
    while header:
        older, _, _, _, _, _, owner_file, owner_line, size = struct.unpack(
            "<QQIiQi4xQiI", bytes(process.read_memory(header, 56)))
        place = "%s:%d" % (os.path.basename(text_at(owner_file)), owner_line)
        blocks[place] += 1
        sizes[place] += size
        header = older
with open(os.environ.get("LIVE_BLOCKS_OUT", "live-blocks.txt"), "w") as out:
    out.write("TOTAL %d %d\n" % (sum(blocks.values()), sum(sizes.values())))
    for place in sorted(blocks, key=lambda p: -sizes[p]):
        out.write("%s %d %d\n" % (place, blocks[place], sizes[place]))
