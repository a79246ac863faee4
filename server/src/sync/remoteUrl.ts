// Which git remotes a vault may sync with. Git can run programs through some URL forms (the `ext::`
// transport, remote helpers named `<name>::`, a value it would read as an option), and a URL with a
// password would put a secret into .git/config and into every error message; those are refused
// before git ever sees the value.

export type RemoteCheck = { ok: true; url: string } | { ok: false; error: string; hint: string };

const ACCEPTED =
  "Use an SSH remote (git@host:owner/repo.git or ssh://host/path), an https://, http:// or git:// URL, or an absolute path to a repository on this machine.";
const SCHEMES = new Set(["ssh:", "git+ssh:", "ssh+git:", "https:", "http:", "git:"]);
// user@host:path, where the part before the first colon holds no slash (git's own rule for it).
const SCP_FORM = /^(?:([^@/:\s]+)@)?(\[[^\]/\s]+\]|[^@/:\s[\]]+):(.*)$/;

const refuse = (error: string, hint: string): RemoteCheck => ({ ok: false, error, hint });

/** Checks a remote as typed; the trimmed value is what git is given. An empty value is accepted (no remote). */
export function checkRemoteUrl(input: unknown): RemoteCheck {
  if (typeof input !== "string") return refuse("invalid remote", "Send the remote as text. " + ACCEPTED);
  const url = input.trim();
  if (url === "") return { ok: true, url };
  if (url.length > 2000) return refuse("remote too long", "A remote is at most 2000 characters. " + ACCEPTED);
  if (/[\u0000-\u001f\u007f]/.test(url))
    return refuse("invalid remote", "The remote contains a line break or control character. " + ACCEPTED);
  if (url.startsWith("-")) return refuse("remote refused", "A remote cannot begin with '-': git would read it as an option. " + ACCEPTED);
  if (/^[A-Za-z][A-Za-z0-9+.-]*::/.test(url)) {
    return refuse(
      "remote refused",
      "Transports written as <name>:: (such as ext::) run programs on this machine and are not allowed. " + ACCEPTED,
    );
  }
  if (url.startsWith("/")) {
    if (url.split("/").includes("..")) return refuse("remote refused", "Write the repository's path without '..'. " + ACCEPTED);
    return { ok: true, url };
  }
  const scheme = /^([A-Za-z][A-Za-z0-9+.-]*):\/\//.exec(url);
  if (scheme) return checkSchemeUrl(url, `${scheme[1].toLowerCase()}:`);
  if (/^[^/@\s]*:[^/@\s]*@/.test(url)) return passwordRefusal();
  const scp = SCP_FORM.exec(url);
  if (scp && scp[2] && !/\s/.test(url)) {
    const [, user, host, path] = scp;
    if (host.startsWith("-") || user?.startsWith("-"))
      return refuse("remote refused", "The host or user of an SSH remote cannot begin with '-'. " + ACCEPTED);
    if (path === "") return refuse("invalid remote", "Add the repository's path after the colon, e.g. git@host:owner/repo.git.");
    // "C:foo" style values are single letters before the colon; git reads them as paths on Windows only.
    return { ok: true, url };
  }
  return refuse("remote refused", "This is not a remote git can reach safely. " + ACCEPTED);
}

function passwordRefusal(): RemoteCheck {
  return refuse(
    "password in remote",
    "Remove the password from the remote: it would be stored in the clear. Let git's credential helper keep it (git config --global credential.helper store or your system's keychain), or use an SSH key.",
  );
}

function checkSchemeUrl(url: string, scheme: string): RemoteCheck {
  if (scheme === "file:")
    return refuse(
      "remote refused",
      "Write a repository on this machine as its absolute path (/path/to/repo.git) instead of a file:// URL.",
    );
  if (!SCHEMES.has(scheme)) return refuse("remote refused", `${scheme.slice(0, -1)}:// remotes are not supported. ` + ACCEPTED);
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return refuse("invalid remote", "The remote is not a well-formed URL. " + ACCEPTED);
  }
  if (parsed.password !== "") return passwordRefusal();
  if (parsed.hostname === "") return refuse("invalid remote", "The remote names no host. " + ACCEPTED);
  if (parsed.hostname.startsWith("-") || decodeURIComponent(parsed.username).startsWith("-")) {
    return refuse("remote refused", "The host or user of a remote cannot begin with '-'. " + ACCEPTED);
  }
  if (/\s/.test(url)) return refuse("invalid remote", "A remote URL cannot contain spaces; encode them as %20.");
  return { ok: true, url };
}

/** The remote as it may be shown: any password in it replaced (a remote set by hand may have one). */
export function redactRemote(url: string): string {
  return url.replace(/^([A-Za-z][A-Za-z0-9+.-]*:\/\/[^/@:\s]*):[^/@\s]*@/, "$1@");
}

/**
 * A git error as one line a person can read: credentials in any URL and the remote itself
 * replaced, so the message can be shown and logged.
 */
export function safeGitMessage(text: string, remote = ""): string {
  let out = text;
  if (remote) out = out.split(remote).join("<remote>");
  out = out.replace(/([A-Za-z][A-Za-z0-9+.-]*:\/\/)[^/@\s]*@/g, "$1");
  const lines = out
    .split(/\r?\n/)
    .map((l) => l.replace(/^(fatal|error|remote|hint):\s*/i, "").trim())
    .filter((l) => l !== "" && !/^To |^hint:/i.test(l));
  const line =
    lines.find((l) => /reject|denied|refus|fail|could not|unable|not found|permission|authenticat/i.test(l)) ?? lines[0] ?? "git failed";
  return line.length > 200 ? `${line.slice(0, 197)}...` : line;
}
