#!/usr/bin/env python3
"""Writes the seeds of MailFiles_fuzz (its input is put in mailbox 005 as
the received list, attachment list 1 and body 1 at once), byte by byte
from the formats: received-list records of a mail, a confidential mail
and a phone memo, numbered 1 and 2; an attachment list naming stored
copies in the mailbox (either separator, another case) and one outside
it; a scrambled body with line breaks.

    tests/scripts/make_mail_seeds.py tests/fuzz/seeds/MailFiles_fuzz
"""
import os
import struct
import sys


def sjis(text):
    return text.encode("cp932")


def scrambled(data):
    return bytes((b + 1) & 0xFF for b in data)


def put(rec, offset, width, data):
    assert len(data) < width, data  # room for the NUL
    rec[offset:offset + len(data)] = data


def date_block(sec, minute, hour, mday, mon0, year1900, wday, yday):
    # nine signed 16-bit little-endian fields, struct tm's order; no DST
    return struct.pack("<9h", sec, minute, hour, mday, mon0, year1900, wday, yday, 0)


def list_record(kind, flags, serial, sender, name, title, phone=b"", call_back=0):
    rec = bytearray(256)
    rec[1], rec[2] = kind, flags
    struct.pack_into("<h", rec, 12, sender)
    put(rec, 14, 22, name)
    struct.pack_into("<hh", rec, 36, serial, serial)
    rec[40:58] = date_block(5, 4, 9, 21, 11, 126, 1, 354)
    put(rec, 76, 51, scrambled(title) if flags in (2, 3) else title)
    rec[127] = call_back
    put(rec, 128, 21, phone)
    return bytes(rec)


def attachment_record(source, title, stored):
    rec = bytearray(1024)
    put(rec, 1, 260, source)
    put(rec, 261, 51, title)
    put(rec, 312, 260, stored)
    return bytes(rec)


def main(out):
    os.makedirs(out, exist_ok=True)
    yamada = sjis("山田")
    seeds = {
        # A mail (flags 2) and, newer, a confidential one (flags 3).
        "mails.yra": list_record(2, 2, 1, 1, yamada, sjis("見積")) +
                     list_record(2, 3, 2, 1, yamada, sjis("人事")),
        # A phone memo: call back, a number.
        "phone.yra": list_record(1, 2, 1, 3, sjis("佐藤"), sjis("山田商事"), b"03-1234-5678", 1),
        # Stored copies in 005 as two copies wrote them, and one in 006
        # that is never offered.
        "attachments.lst": attachment_record(sjis("C:\\見積.txt"), sjis("見積書"), b"Z:\\office\\005\\att0001.txt") +
                           attachment_record(b"/home/sato/map.png", b"", b"/mnt/office/005/ATT0002.PNG") +
                           attachment_record(b"C:\\a.txt", b"", b"Z:\\office\\006\\att0003.txt"),
        # A body as stored for flags 2: scrambled, CR LF, no terminator.
        "body.txt": scrambled(sjis("本文です\r\n二行目\r\n")),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
