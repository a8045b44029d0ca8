// An independent tus 1.0.0 server on a free loopback port, keeping uploads as files in the folder
// named by the first argument. Prints "listening <port>" once it accepts requests, and exits when its
// standard input closes, so it never outlives the test that started it.
import http from 'node:http';
import { Server } from '@tus/server';
import { FileStore } from '@tus/file-store';

const directory = process.argv[2];
const tus = new Server({ path: '/files', datastore: new FileStore({ directory }) });
const server = http.createServer((req, res) => tus.handle(req, res));
server.listen(0, '127.0.0.1', () => console.log(`listening ${server.address().port}`));
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
