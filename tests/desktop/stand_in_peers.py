#!/usr/bin/python3
"""Peers of the program's session bus that behave as no bus or TovraCalc does,
for tests/desktop/second_launch_test.sh. Each runs until it is stopped.

  stand_in_peers.py mute PATH      listens at PATH as a bus would, accepts
                                   every connection and never says a word
  stand_in_peers.py garbage PATH   listens at PATH and answers every
                                   connection with bytes that are not D-Bus
  stand_in_peers.py owner LOG      owns org.tovracalc.TovraCalc on the
                                   session bus and answers every method call
                                   to it with a text, writing each call's
                                   member to LOG, one a line

Each says "ready" on standard output once it takes connections or owns the
name."""
import socket
import sys
import threading

NAME = "org.tovracalc.TovraCalc"
GARBAGE = b"\x00\xffHTTP/1.1 400 Bad Request\r\n" + bytes(range(256)) + b"\r\n"


def listen(path, answer):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(64)
    print("ready", flush=True)
    held = []  # open connections, so the program sees no hang-up
    while True:
        connection, _ = server.accept()
        held.append(connection)
        if answer:
            threading.Thread(target=answer, args=(connection,), daemon=True).start()


def answer_garbage(connection):
    try:
        while connection.recv(4096):
            connection.sendall(GARBAGE)
    except OSError:
        pass


def own_and_answer_with_text(log_path):
    from gi.repository import Gio, GLib
    log = open(log_path, "a", buffering=1)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def answer(connection, message, incoming):
        if not incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
            return message
        if message.get_destination() not in (NAME, connection.get_unique_name()):
            return message
        log.write(message.get_member() + "\n")
        if not message.get_flags() & Gio.DBusMessageFlags.NO_REPLY_EXPECTED:
            reply = Gio.DBusMessage.new_method_reply(message)
            reply.set_body(GLib.Variant("(s)", ("yes",)))
            connection.send_message(reply, Gio.DBusSendMessageFlags.NONE)
        return None

    bus.add_filter(answer)
    taken = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", (NAME, 4)), GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    if taken.unpack()[0] != 1:
        sys.exit(f"stand-in owner: {NAME} is owned already")
    print("ready", flush=True)
    GLib.MainLoop().run()


def main(kind, where):
    if kind == "mute":
        listen(where, None)
    elif kind == "garbage":
        listen(where, answer_garbage)
    elif kind == "owner":
        own_and_answer_with_text(where)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
