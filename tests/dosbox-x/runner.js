// Runs DOS commands in DOSBox-X (the WebAssembly build of the js-dos
// emulation core, package "emulators") for TALVIKC's tests, headless under
// Node.
//
//   node runner.js PLAN.json
//
// PLAN: {
//   "cputype":  the processor, DOSBox-X's [cpu] cputype (default "386"),
//   "press_keys": false for a session in which nobody presses a key,
//   "root":     directory whose files, with their subdirectories, make
//               drive C: (8.3 names); afterwards they hold what the
//               session left there,
//   "date":     "mm/dd/yyyy", "time": "hh:mm:ss"   (DOS's clock),
//   "setup":    DOS commands run first, e.g. "IMGMOUNT A A.IMG -t floppy",
//   "commands": [{"dir": "\\S001", "line": "TALVIKC /VER"}, ...],
//   "teardown": DOS commands run last, e.g. "IMGMOUNT -u A",
//   "results":  a directory: N.TXT gets command N's console text (one byte
//               a character), N.RC its exit code
// }
//
// Each command's console text is taken from the emulator's standard output
// between marker lines that the batch file echoes, and its exit code from
// IF ERRORLEVEL lines: the shell cuts long lines, so FOR runs over 32 levels
// a line, and 8 lines cover 0 to 255. Nothing is redirected with '>': this
// emulator can crash when a program whose output is redirected ends. A
// crash ends this process with a non-zero exit code; the caller may try
// once more.
"use strict";

const fs = require("fs");
const path = require("path");

require("emulators");
const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

const kTimeoutMs = 300000;

let stdout = "";  // the session's console so far

function filesUnder(root, relative = "") {
  const out = [];
  for (const entry of fs.readdirSync(path.join(root, relative), { withFileTypes: true })) {
    const name = path.posix.join(relative, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(root, name));
    // A copy of the bytes: the emulator reads a Node Buffer's whole pool.
    else out.push({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(root, name))) });
  }
  return out;
}

function batchFile(plan) {
  const lines = ["@ECHO OFF", `DATE ${plan.date}`, `TIME ${plan.time}`, ...(plan.setup || [])];
  plan.commands.forEach((command, i) => {
    lines.push(`ECHO #TALVIKC-BEGIN ${i}#`);
    // Only files reach the emulator: an empty directory is made here.
    if (command.dir) lines.push(`IF NOT EXIST ${command.dir}\\NUL MD ${command.dir}`, `CD ${command.dir}`);
    lines.push(command.line);
    lines.push("SET RC=");
    for (let first = 0; first < 256; first += 32) {
      const levels = Array.from({ length: 32 }, (_, k) => first + k).join(" ");
      lines.push(`FOR %%E IN (${levels}) DO IF ERRORLEVEL %%E SET RC=%%E`);
    }
    lines.push(`ECHO #TALVIKC-END ${i} %RC%#`);
  });
  lines.push("CD \\", ...(plan.teardown || []), "ECHO #TALVIKC-DONE#");
  return lines.join("\r\n") + "\r\n";
}

// The console text of each command, from the markers around it.
function results(stdout, count) {
  const out = [];
  for (let i = 0; i < count; ++i) {
    const begin = stdout.indexOf(`#TALVIKC-BEGIN ${i}#\r\n`);
    const end = new RegExp(`#TALVIKC-END ${i} (\\d*)#`).exec(stdout.slice(begin));
    if (begin < 0 || !end) throw new Error(`no markers for command ${i}`);
    const start = begin + `#TALVIKC-BEGIN ${i}#\r\n`.length;
    out.push({ console: stdout.slice(start, begin + end.index), exit: end[1] === "" ? -1 : Number(end[1]) });
  }
  return out;
}

async function copyBack(ci, node, root, relative = "") {
  for (const child of node.nodes || []) {
    const name = path.posix.join(relative, child.name);
    if (name === ".jsdos") continue;
    if (child.nodes) {
      fs.mkdirSync(path.join(root, name), { recursive: true });
      await copyBack(ci, child, root, name);
    } else {
      fs.writeFileSync(path.join(root, name), Buffer.from(await ci.fsReadFile(name)));
    }
  }
}

async function main() {
  const plan = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  const files = filesUnder(plan.root);
  files.push({ path: "TALVIKC$.BAT", contents: new Uint8Array(Buffer.from(batchFile(plan), "latin1")) });
  const conf =
    `[cpu]\ncore=normal\ncputype=${plan.cputype || "386"}\ncycles=max\n` + "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n" +
    "[dos]\nkeyboardlayout=none\n[autoexec]\nmount c .\nc:\nTALVIKC$.BAT\n";
  const ci = await emulators.dosboxXNode([{ dosboxConf: conf, jsdosConf: { version: "8" } }, ...files]);
  ci.events().onMessage(() => {});  // unread messages would pile up without end
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no end of the batch file in ${kTimeoutMs} ms:\n${stdout}`)), kTimeoutMs);
    // A failure report on the console waits for a key, after it has thrown
    // away the keys typed ahead; the emulator passes on a line only once it
    // has ended, so the prompt itself does not show. When the output stands
    // still, press the space bar until it moves on.
    let lastOutput = Date.now();
    const presser = setInterval(() => {
      const last = plan.commands.length - 1;
      if (plan.press_keys === false) return;
      if (!stdout.includes("#TALVIKC-BEGIN 0#") || stdout.includes(`#TALVIKC-END ${last} `)) return;
      if (Date.now() - lastOutput < 700) return;
      ci.sendKeyEvent(32, true);
      setTimeout(() => ci.sendKeyEvent(32, false), 50);
    }, 350);
    ci.events().onStdout((text) => {
      stdout += text;
      lastOutput = Date.now();
      if (stdout.includes("#TALVIKC-DONE#")) {
        clearTimeout(timer);
        clearInterval(presser);
        resolve();
      }
    });
  });
  const out = results(stdout, plan.commands.length);
  const tree = await ci.fsTree();
  fs.rmSync(path.join(plan.root, "TALVIKC$.BAT"), { force: true });
  await copyBack(ci, tree, plan.root);
  fs.rmSync(path.join(plan.root, "TALVIKC$.BAT"), { force: true });
  fs.mkdirSync(plan.results, { recursive: true });
  out.forEach((result, i) => {
    fs.writeFileSync(path.join(plan.results, `${i}.TXT`), Buffer.from(result.console, "latin1"));
    fs.writeFileSync(path.join(plan.results, `${i}.RC`), String(result.exit));
  });
  await ci.exit();
}

// A crash inside the emulator's core is thrown outside main's promise; left
// to Node, its report starts with a whole line of minified source and can
// be cut off before the message.
function fail(error) {
  process.stderr.write(`dosbox-x runner: ${error && error.stack ? error.stack : error}\n` +
                       `console so far:\n${stdout.slice(-1500)}\n`);
  process.exit(1);
}
process.on("uncaughtException", fail);
process.on("unhandledRejection", fail);

main().then(
  () => process.exit(0),
  fail);
