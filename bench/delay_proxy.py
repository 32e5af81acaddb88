#!/usr/bin/python3
"""A TCP proxy on 127.0.0.1 that makes a slow link of loopback, in user space.

Every byte is held for half the round trip in each direction before it is passed on, in order,
so that a request and its reply take one round trip more than on loopback. Each connection
accepted gets one connection to the target.

    bench/delay_proxy.py --to PORT --rtt MILLISECONDS [--port PORT]

Prints "READY <port>" once it listens.
"""

import argparse
import asyncio
import sys


async def pipe(reader, writer, delay):
    """Passes what `reader` gives to `writer`, each piece `delay` seconds after it came."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                break
            writer.write(data)
            await writer.drain()
        try:
            writer.write_eof()
        except OSError:
            pass

    sender = asyncio.ensure_future(send())
    try:
        while True:
            data = await reader.read(65536)
            await queue.put((loop.time() + delay, data or None))
            if not data:
                break
    except OSError:
        await queue.put((loop.time() + delay, None))
    try:
        await sender
    except OSError:
        pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--to", type=int, required=True)
    parser.add_argument("--rtt", type=float, required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    half = args.rtt / 2000.0

    async def accepted(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", args.to)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, server_writer, half),
                             pipe(server_reader, client_writer, half))
        client_writer.close()
        server_writer.close()

    server = await asyncio.start_server(accepted, "127.0.0.1", args.port)
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
