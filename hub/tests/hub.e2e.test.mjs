// The built hub end to end: real HTTP, real SQLite files, real git clone and push, a kill -9 in
// the middle of posting.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { api, git, gitUrl, hubBinary, initHub, removeTempDirs, run, startHub, tempDir } from "./hub_harness.mjs";

after(removeTempDirs);

function filesUnder(dir) {
  const out = [];
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    if (e.isDirectory()) out.push(...filesUnder(p));
    else out.push(p);
  }
  return out;
}

function today(hubFeed) {
  return hubFeed.json.date;
}

async function cloneInto(url, token) {
  const dir = join(tempDir("sorvanta-clone-"), "clone");
  const r = await git(["clone", "-q", gitUrl(url, token), dir]);
  return { dir, ...r };
}

describe("a hub with an owner, seats and members", () => {
  let hub, owner, url;
  const tokens = {};
  before(async () => {
    const made = await initHub({ seats: 3 });
    owner = made.ownerToken;
    hub = await startHub(made.data);
    url = hub.url;
    hub.data = made.data;
  });
  after(() => hub?.stop());

  test("init prints the owner's token once and the owner sees the organisation", async () => {
    const info = await api(url, "GET", "/team/info", owner);
    assert.equal(info.status, 200);
    assert.deepEqual(info.json.me, { name: "Ada", email: "ada@example.com", role: "owner" });
    assert.equal(info.json.seats.orgName, "Acme");
    assert.equal(info.json.seats.usedSeats, 1);
    assert.equal(info.json.seats.maxSeats, 3);
    const again = await run(hubBinary, ["init", "--data", hub.data, "--org", "X", "--seats", "1", "--owner-email", "x@y.z"]);
    assert.notEqual(again.code, 0, "a second init over the same folder is refused");
  });

  test("invitations follow the role table and the seats", async () => {
    // [inviter, name, role, expected status]
    const steps = [
      ["owner", "Bo", "admin", 201], // seat 2 of 3
      ["bo", "Cy", "member", 201], // seat 3 of 3
      ["bo", "Di", "member", 409], // no seat left
      ["owner", "Ed", "admin", 409],
      ["bo", "Fay", "viewer", 201], // viewers take no seat
      ["cy", "Gus", "viewer", 403], // members cannot invite
      ["fay", "Hal", "viewer", 403], // nor can viewers
      ["owner", "Ivy", "owner", 400], // owner cannot be given
      ["owner", "Jo", "superuser", 400],
    ];
    for (const [inviter, name, role, status] of steps) {
      const token = inviter === "owner" ? owner : tokens[inviter];
      const res = await api(url, "POST", "/team/members", token, { name, email: `${name.toLowerCase()}@example.com`, role });
      assert.equal(res.status, status, `${inviter} invites ${name} as ${role}: ${res.text}`);
      assert.ok(res.status === 201 || (res.json.error && res.json.hint), "errors are {error, hint}");
      if (status === 201) {
        assert.match(res.json.token, /^svt_[A-Za-z0-9_-]{32}$/);
        tokens[name.toLowerCase()] = res.json.token;
      }
    }
    const info = await api(url, "GET", "/team/info", tokens.fay);
    assert.equal(info.json.me.role, "viewer");
    assert.equal(info.json.seats.usedSeats, 3);
    assert.deepEqual(
      info.json.seats.members.map((m) => [m.name, m.role, m.active]),
      [
        ["Ada", "owner", true],
        ["Bo", "admin", true],
        ["Cy", "member", true],
        ["Fay", "viewer", true],
      ],
    );
    const duplicate = await api(url, "POST", "/team/members", owner, { name: "Bo 2", email: "BO@example.com", role: "viewer" });
    assert.equal(duplicate.status, 409);
  });

  test("bad input is refused with 400 and oversized bodies with 413", async () => {
    const cases = [
      ["/team/journal", "{not json"],
      ["/team/journal", {}],
      ["/team/journal", { text: "   " }],
      ["/team/journal", { text: "x".repeat(501) }],
      ["/team/journal", { text: "ok", project: "../etc" }],
      ["/team/members", "[1,2]"],
      ["/team/members", { name: "No Mail", role: "member" }],
      ["/team/members", { email: "x@example.com", role: "member" }],
      ["/team/members", { name: "X", email: "x@example.com", role: "root" }],
      ["/team/members", { name: "X", email: "x@example.com", role: "owner" }],
    ];
    for (const [path, body] of cases) {
      const res = await api(url, "POST", path, owner, body);
      assert.equal(res.status, 400, `${path} ${JSON.stringify(body)}: ${res.text}`);
      assert.ok(res.json.hint);
    }
    const huge = await api(url, "POST", "/team/journal", owner, { text: "y".repeat(100_000) });
    assert.equal(huge.status, 413);
    // Refused before the body is read, whatever the method; an unsized body too.
    const { request } = await import("node:http");
    const bodyOnGet = await new Promise((resolve, reject) => {
      const req = request(url + "/team/info", { method: "GET", headers: { "content-length": "200000" } }, (res) => {
        res.resume();
        resolve(res.statusCode);
      });
      req.on("error", reject);
      req.write("z".repeat(1000)); // the rest never comes: the answer must not wait for it
    });
    assert.equal(bodyOnGet, 413);
    const stream = new ReadableStream({
      start(c) {
        c.enqueue(new TextEncoder().encode('{"text":"x"}'));
        c.close();
      },
    });
    const chunked = await fetch(url + "/team/journal", {
      method: "POST",
      body: stream,
      duplex: "half",
      headers: { authorization: `Bearer ${owner}`, "content-type": "application/json" },
    });
    assert.equal(chunked.status, 413);
  });

  test("viewers read but cannot post", async () => {
    const res = await api(url, "POST", "/team/journal", tokens.fay, { text: "hi" });
    assert.equal(res.status, 403);
    assert.equal((await api(url, "GET", "/team/feed", tokens.fay)).status, 200);
  });

  test("tokens: missing, malformed, unknown and deactivated are refused with 401", async () => {
    const never = "svt_" + "A".repeat(32);
    for (const token of [undefined, "garbage", never, owner.slice(0, -1) + (owner.endsWith("A") ? "B" : "A")]) {
      const res = await api(url, "GET", "/team/info", token);
      assert.equal(res.status, 401, String(token));
      assert.ok(res.json.hint);
    }
    assert.equal((await api(url, "GET", "/team/info", tokens.cy)).status, 200);
    const off = await run(hubBinary, ["deactivate", "--data", hub.data, "--email", "cy@example.com"]);
    assert.equal(off.code, 0, off.stderr);
    assert.equal((await api(url, "GET", "/team/info", tokens.cy)).status, 401);
    const info = await api(url, "GET", "/team/info", owner);
    assert.equal(info.json.seats.usedSeats, 2, "the seat is free again");
    assert.equal(info.json.seats.members.find((m) => m.name === "Cy").active, false);
  });

  test("50 concurrent posts all land, in the feed and in the repository", async () => {
    const writers = [owner, tokens.bo];
    const texts = Array.from({ length: 50 }, (_, i) => `concurrent post ${i}`);
    const results = await Promise.all(
      texts.map((text, i) => api(url, "POST", "/team/journal", writers[i % 2], { text, project: "shared" })),
    );
    assert.deepEqual(
      results.map((r) => r.status),
      texts.map(() => 201),
    );
    const feed = await api(url, "GET", "/team/feed", owner);
    const posted = feed.json.todayJournals.filter((e) => e.text.startsWith("concurrent post "));
    assert.equal(posted.length, 50);
    assert.deepEqual(new Set(posted.map((e) => e.author)), new Set(["Ada", "Bo"]));
    for (const e of posted) assert.equal(e.project, "shared");

    const clone = await cloneInto(url, tokens.bo);
    assert.equal(clone.code, 0, clone.stderr);
    const date = today(feed);
    const journal = readFileSync(join(clone.dir, "journal", date.slice(0, 4), `${date}.md`), "utf8");
    for (const text of texts) {
      assert.equal(journal.split("\n").filter((l) => l.endsWith(`] ${text} — @ada`) || l.endsWith(`] ${text} — @bo`)).length, 1, text);
    }
    const authors = await git(["log", "--format=%an <%ae>", "-n", "50"], { cwd: clone.dir });
    assert.deepEqual(new Set(authors.stdout.trim().split("\n")), new Set(["Ada <ada@example.com>", "Bo <bo@example.com>"]));
  });

  test("git: members clone and push, notes reach the feed, posts land on top, viewers cannot push", async () => {
    const member = await cloneInto(url, tokens.bo);
    assert.equal(member.code, 0, member.stderr);
    mkdirSync(join(member.dir, "projects/shared/notes"), { recursive: true });
    const note = (id, title, created) =>
      `---\nid: ${id}\ntype: decision\nproject: shared\ntitle: ${title}\nconclusion: because ${title}\ncreated: ${created}\nby: human\n---\n# ${title}\n`;
    writeFileSync(
      join(member.dir, "projects/shared/notes/20261201-aaaaaa.md"),
      note("20261201-aaaaaa", "Older", "2026-12-01T09:00:00+00:00"),
    );
    writeFileSync(
      join(member.dir, "projects/shared/notes/20261210-bbbbbb.md"),
      note("20261210-bbbbbb", "Newer", "2026-12-10T09:00:00+00:00"),
    );
    await git(["add", "-A"], { cwd: member.dir });
    await git(["commit", "-qm", "Two shared notes"], { cwd: member.dir });
    const push = await git(["push", "-q", "origin", "HEAD:main"], { cwd: member.dir });
    assert.equal(push.code, 0, push.stderr);

    const feed = await api(url, "GET", "/team/feed", tokens.fay);
    assert.deepEqual(
      feed.json.notes.map((n) => [n.id, n.title, n.conclusion, n.by, n.project]),
      [
        ["20261210-bbbbbb", "Newer", "because Newer", "human", "shared"],
        ["20261201-aaaaaa", "Older", "because Older", "human", "shared"],
      ],
    );

    const post = await api(url, "POST", "/team/journal", owner, { text: "after the push" });
    assert.equal(post.status, 201);
    const pull = await git(["pull", "-q", "--ff-only"], { cwd: member.dir });
    assert.equal(pull.code, 0, "the hub's commit sits on top of the push: " + pull.stderr);
    const date = today(feed);
    const journal = readFileSync(join(member.dir, "journal", date.slice(0, 4), `${date}.md`), "utf8");
    assert.match(journal, /^- \d\d:\d\d · \[shared\] after the push — @ada$/m);

    const viewer = await cloneInto(url, tokens.fay);
    assert.equal(viewer.code, 0, "viewers can clone: " + viewer.stderr);
    writeFileSync(join(viewer.dir, "x.md"), "x\n");
    await git(["add", "x.md"], { cwd: viewer.dir });
    await git(["commit", "-qm", "x"], { cwd: viewer.dir });
    const refused = await git(["push", "-q", "origin", "HEAD:main"], { cwd: viewer.dir });
    assert.notEqual(refused.code, 0);
    assert.match(refused.stderr, /403/);

    const anonymous = await cloneInto(url, undefined);
    assert.notEqual(anonymous.code, 0);
    const raw = await fetch(`${url}/git/info/refs?service=git-upload-pack`);
    assert.equal(raw.status, 401);
    assert.match(raw.headers.get("www-authenticate") ?? "", /^Basic /);
    const wrong = await cloneInto(url, "svt_" + "B".repeat(32));
    assert.notEqual(wrong.code, 0);
  });

  test("the data folder never holds a token in clear", async () => {
    const files = filesUnder(hub.data);
    assert.ok(files.some((f) => f.endsWith("hub.db-wal")) || files.some((f) => f.endsWith("hub.db")));
    for (const token of [owner, ...Object.values(tokens)]) {
      const secret = Buffer.from(token.slice(4));
      for (const f of files) assert.equal(readFileSync(f).includes(secret), false, `${f} holds a token`);
    }
    assert.equal(statSync(hub.data).mode & 0o077, 0, "the data folder is private to its owner");
  });
});

describe("a hub killed while posting", () => {
  test("every acknowledged post is there after a restart, in the feed and once in the repository", async () => {
    const made = await initHub({ seats: 2 });
    let hub = await startHub(made.data);
    const acked = new Set();
    const texts = Array.from({ length: 60 }, (_, i) => `durable post ${i}`);
    let killed = false;
    const enough = new Promise((resolve) => {
      for (const text of texts) {
        api(hub.url, "POST", "/team/journal", made.ownerToken, { text })
          .then((r) => {
            if (r.status === 201 && !killed) acked.add(text);
            if (acked.size >= 15) resolve();
          })
          .catch(() => {});
      }
    });
    await enough;
    killed = true;
    await hub.stop("SIGKILL");
    assert.ok(acked.size >= 15);

    hub = await startHub(made.data);
    try {
      const feed = await api(hub.url, "GET", "/team/feed", made.ownerToken);
      const stored = feed.json.todayJournals.map((e) => e.text);
      for (const text of acked) assert.ok(stored.includes(text), `${text} was acknowledged but is gone`);

      const clone = await cloneInto(hub.url, made.ownerToken);
      assert.equal(clone.code, 0, clone.stderr);
      const date = feed.json.date;
      const lines = readFileSync(join(clone.dir, "journal", date.slice(0, 4), `${date}.md`), "utf8").split("\n");
      for (const text of stored) {
        assert.equal(lines.filter((l) => l.endsWith(`] ${text} — @ada`)).length, 1, `${text} in the repository once`);
      }
    } finally {
      await hub.stop();
    }
  });
});

describe("guessing tokens", () => {
  test("repeated failures from one address are answered 429 for a while", async () => {
    const made = await initHub();
    const hub = await startHub(made.data);
    try {
      // Ten wrong tokens are answered; soon after, the address has to wait (a slow machine lets
      // the count drain a little between requests, hence "soon").
      const statuses = [];
      for (let i = 0; i < 20 && statuses.at(-1) !== 429; i++) {
        statuses.push((await api(hub.url, "GET", "/team/info", "svt_" + String(i).padStart(32, "x"))).status);
      }
      assert.deepEqual(statuses.slice(0, 10), Array(10).fill(401));
      assert.equal(statuses.at(-1), 429);
      const held = await api(hub.url, "GET", "/team/info", made.ownerToken);
      assert.equal(held.status, 429, "a right token does not lift the wait");
      assert.ok(Number(held.headers.get("retry-after")) > 0);
    } finally {
      await hub.stop();
    }
  });
});

describe("TLS", () => {
  test("serve --tls-cert/--tls-key answers over https", async () => {
    const made = await initHub();
    const dir = tempDir();
    const cert = join(dir, "cert.pem"),
      key = join(dir, "key.pem");
    const gen = await run("openssl", [
      "req",
      "-x509",
      "-newkey",
      "rsa:2048",
      "-nodes",
      "-keyout",
      key,
      "-out",
      cert,
      "-days",
      "2",
      "-subj",
      "/CN=127.0.0.1",
      "-addext",
      "subjectAltName=IP:127.0.0.1",
    ]);
    assert.equal(gen.code, 0, gen.stderr);
    const hub = await startHub(made.data, ["--tls-cert", cert, "--tls-key", key]);
    try {
      assert.match(hub.url, /^https:\/\/127\.0\.0\.1:\d+$/);
      const https = await import("node:https");
      const status = await new Promise((resolve, reject) => {
        https
          .get(`${hub.url}/team/info`, { ca: readFileSync(cert), headers: { authorization: `Bearer ${made.ownerToken}` } }, (res) => {
            res.resume();
            resolve(res.statusCode);
          })
          .on("error", reject);
      });
      assert.equal(status, 200);
    } finally {
      await hub.stop();
    }
  });
});
