#!/usr/bin/env python3
"""stun_query.py SERVER PORT [LOCAL_PORT]: asks a STUN server (RFC 5389)
what address a datagram from LOCAL_PORT (any unless given) comes from, and
prints it as ADDRESS:PORT; exits 1 when the server does not answer in 3 s."""
import os
import socket
import struct
import sys

MAGIC = 0x2112A442


def mapped_address(reply, transaction):
    kind, length, magic = struct.unpack_from("!HHI", reply)
    if kind != 0x0101 or magic != MAGIC or reply[8:20] != transaction:
        return None
    at = 20
    while at + 4 <= 20 + length:
        attribute, size = struct.unpack_from("!HH", reply, at)
        value = reply[at + 4:at + 4 + size]
        if attribute == 0x0020 and value[1] == 1:  # XOR-MAPPED-ADDRESS, IPv4
            port = struct.unpack_from("!H", value, 2)[0] ^ (MAGIC >> 16)
            address = struct.unpack_from("!I", value, 4)[0] ^ MAGIC
            return f"{socket.inet_ntoa(struct.pack('!I', address))}:{port}"
        at += 4 + (size + 3) // 4 * 4
    return None


def main():
    server = (sys.argv[1], int(sys.argv[2]))
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("0.0.0.0", int(sys.argv[3]) if len(sys.argv) > 3 else 0))
    sock.settimeout(0.5)
    transaction = os.urandom(12)
    request = struct.pack("!HHI", 0x0001, 0, MAGIC) + transaction
    for _ in range(6):
        sock.sendto(request, server)
        try:
            while True:
                reply, _ = sock.recvfrom(1500)
                answer = mapped_address(reply, transaction)
                if answer:
                    print(answer)
                    return 0
        except socket.timeout:
            pass
    print(f"stun_query: no answer from {server[0]}:{server[1]}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
