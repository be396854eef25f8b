// The built ZorvaneMCP driven by the official TypeScript SDK's stdio client:
// connect, list the tools, call each tool on the built-in classics and check
// that every result parses and keeps to the spoiler bounds.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const bridgePath = process.env.ZORVANE_MCP;
const home = mkdtempSync(join(tmpdir(), 'zorv-mcp-client-'));
const sherlock = 'classic-sherlock-anden';
const relativity = 'classic-brannoch-relatividad';
let client;

function payloadOf(result) {
  assert.equal(result.isError, false);
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return JSON.parse(result.content[0].text);
}

before(async () => {
  client = new Client({ name: 'zorvane-client-test', version: '0.0.1' });
  await client.connect(new StdioClientTransport({ command: bridgePath, args: ['--home', home], stderr: 'inherit' }));
});

after(async () => {
  await client?.close();
  rmSync(home, { recursive: true, force: true });
});

test('the server introduces itself and answers ping', async () => {
  assert.deepEqual(client.getServerVersion(), { name: 'zorvane', version: '1.0.0' });
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
  assert.match(client.getInstructions(), /^Read-only local Zorvane bridge/);
  assert.deepEqual(await client.ping(), {});
});

test('lists the four read-only tools in order', async () => {
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), [
    'search_library', 'get_chapter_scene', 'get_character_bible_spoiler_safe', 'cross_book_synthesis',
  ]);
  for (const tool of tools) assert.equal(tool.inputSchema.type, 'object');
});

test('search lists the classics and keeps to the bookmark', async () => {
  const listing = payloadOf(await client.callTool({ name: 'search_library', arguments: {} }));
  assert.deepEqual(listing.books.map((b) => b.book_id), [sherlock, relativity]);
  const bookmark = listing.books[0].current_bookmark_page;
  const bounded = payloadOf(await client.callTool({
    name: 'search_library', arguments: { query: 'Holmes', book_id: sherlock, limit: 15 },
  }));
  assert.equal(bounded.spoiler_bound_page, bookmark);
  assert.ok(bounded.count > 0);
  assert.equal(bounded.count, bounded.results.length);
  for (const row of bounded.results) assert.ok(row.page_index <= bookmark);
});

test('chapter scene and character bible of each classic', async () => {
  for (const bookId of [sherlock, relativity]) {
    const scene = payloadOf(await client.callTool({ name: 'get_chapter_scene', arguments: { book_id: bookId } }));
    assert.equal(scene.book_id, bookId);
    assert.ok(scene.beats.length <= 12);
    for (const beat of scene.beats) assert.ok(beat.page <= scene.max_page_included);
    const bible = payloadOf(await client.callTool({
      name: 'get_character_bible_spoiler_safe', arguments: { book_id: bookId, max_page: 9999 },
    }));
    assert.equal(bible.mode, 'read_only_spoiler_safe');
    assert.ok(bible.spoiler_lock_page <= scene.max_page_included);
    for (const memory of bible.known_memories_up_to_page) assert.ok(memory.page <= bible.spoiler_lock_page);
  }
});

test('cross-book synthesis cites the library', async () => {
  const synthesis = payloadOf(await client.callTool({ name: 'cross_book_synthesis', arguments: { topic: 'tiempo' } }));
  assert.equal(synthesis.mode, 'read_only_deep_author');
  assert.equal(synthesis.books_indexed, 2);
  assert.equal(typeof synthesis.synthesis, 'string');
  for (const citation of synthesis.citations) assert.ok([sherlock, relativity].includes(citation.book_id));
});

test('protocol errors come back as JSON-RPC errors', async () => {
  await assert.rejects(client.callTool({ name: 'delete_everything', arguments: {} }), /Unknown read-only tool/);
  await assert.rejects(
    client.callTool({ name: 'search_library', arguments: { resource_path: '/etc/passwd' } }),
    /Path rejected: outside authorized user container\./);
});
