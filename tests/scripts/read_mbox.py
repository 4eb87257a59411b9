#!/usr/bin/env python3
"""Reads an mbox with Python's own mailbox and email packages and prints
what a mail program takes from each message, one field a line:

  message
  from<TAB>display name<TAB>address       (also to)
  subject<TAB>decoded subject
  date<TAB>ISO 8601 with the offset
  body<TAB>hex of the text part's UTF-8 bytes
  attachment<TAB>file name<TAB>description<TAB>hex of the bytes
"""
import email.policy
import email.utils
import mailbox
import sys


def main(path):
    box = mailbox.mbox(path, factory=None, create=False)
    for key in box.keys():
        raw = box.get_bytes(key)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        print("message")
        for field in ("from", "to"):
            for name, addr in email.utils.getaddresses([str(msg[field])]):
                print(f"{field}\t{name}\t{addr}")
        print(f"subject\t{msg['subject']}")
        print(f"date\t{msg['date'].datetime.isoformat()}")
        body = msg.get_body(preferencelist=("plain",))
        print(f"body\t{body.get_content().encode('utf-8').hex()}")
        for part in msg.iter_attachments():
            data = part.get_payload(decode=True)
            print(f"attachment\t{part.get_filename()}\t{part.get('Content-Description', '')}\t{data.hex()}")


if __name__ == "__main__":
    main(sys.argv[1])
