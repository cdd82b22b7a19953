#!/usr/bin/python3
"""A few requests to OBS Studio's own websocket server (obs-websocket 5, which
OBS Studio 29 carries), with the standard library alone: the OBS suite opens
the filters' window of a source through it, and reads the source's filters.

usage: obs_ws.py PORT REQUEST [JSON-DATA]    prints the response's data as JSON
"""
import base64
import json
import os
import socket
import struct
import sys
import time


def connect(port, seconds=30):
    end = time.time() + seconds
    while True:
        try:
            sock = socket.create_connection(("127.0.0.1", port), timeout=10)
            break
        except OSError:
            if time.time() > end:
                raise
            time.sleep(0.3)
    key = base64.b64encode(os.urandom(16)).decode()
    sock.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                  "Sec-WebSocket-Protocol: obswebsocket.json\r\n\r\n").encode())
    reply = b""
    while b"\r\n\r\n" not in reply:
        reply += sock.recv(4096)
    head, _, rest = reply.partition(b"\r\n\r\n")
    if b" 101 " not in head.split(b"\r\n")[0]:
        raise RuntimeError(head.decode(errors="replace"))
    return sock, bytearray(rest)


def read_exact(sock, pending, n):
    while len(pending) < n:
        chunk = sock.recv(65536)
        if not chunk:
            raise RuntimeError("the server closed the connection")
        pending += chunk
    data = bytes(pending[:n])
    del pending[:n]
    return data


def receive(sock, pending):
    first, second = read_exact(sock, pending, 2)
    length = second & 0x7F
    if length == 126:
        length = struct.unpack(">H", read_exact(sock, pending, 2))[0]
    elif length == 127:
        length = struct.unpack(">Q", read_exact(sock, pending, 8))[0]
    payload = read_exact(sock, pending, length)
    return json.loads(payload.decode())


def send(sock, message):
    payload = json.dumps(message).encode()
    mask = os.urandom(4)
    head = bytes([0x81])
    if len(payload) < 126:
        head += bytes([0x80 | len(payload)])
    else:
        head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
    sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))


def main():
    port, request = int(sys.argv[1]), sys.argv[2]
    data = json.loads(sys.argv[3]) if len(sys.argv) > 3 else {}
    sock, pending = connect(port)
    hello = receive(sock, pending)
    if hello.get("op") != 0:
        raise RuntimeError(f"no Hello: {hello}")
    send(sock, {"op": 1, "d": {"rpcVersion": 1, "eventSubscriptions": 0}})
    receive(sock, pending)
    send(sock, {"op": 6, "d": {"requestType": request, "requestId": "1", "requestData": data}})
    while True:
        message = receive(sock, pending)
        if message.get("op") == 7:
            break
    status = message["d"]["requestStatus"]
    if not status.get("result"):
        print(f"obs_ws: {request} failed: {status}", file=sys.stderr)
        return 1
    print(json.dumps(message["d"].get("responseData", {})))
    return 0


if __name__ == "__main__":
    sys.exit(main())
