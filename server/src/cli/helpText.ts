export const HELP = `Sorvanta — a vault of short notes shared by you and your agents.

Usage:
  sorvanta app --port N [--vault DIR]
      Start the local server on 127.0.0.1:N (0 picks a free port). Prints one line
      {"url":"http://127.0.0.1:PORT/"} once it listens.

  sorvanta log "text" [--project P] [--symbol S] [--by AGENT] [--link NOTE_ID]
      Append a line to today's journal. Without --symbol one is picked from the words.
      A to-do line (☐) also writes a to-do note that the line links; close it with
      "sorvanta note done NOTE_ID".

  sorvanta note add --type T --title TITLE --conclusion TEXT [--point TEXT]...
                    [--project P] [--by AGENT] [--tags a,b] [--commit SHA]
                    [--cue QUESTION] [--supersedes NOTE_ID] [--path FILE_OR_FOLDER]...
      Write a note (types: decision bug experiment paper idea til todo log; title ≤60,
      conclusion ≤120 characters, at most 5 points; project "library" for cross-project).
      --path names code the note is about (relative to the repository's top folder); the
      brief marks the note "may be stale" once that code is gone or changed a lot.

  sorvanta note done NOTE_ID [--by AGENT]
      Close a to-do: its status becomes done and Open Todos no longer lists it.

  sorvanta propose edit PATH (--file FILE | --content TEXT) --reason TEXT [--by AGENT]
  sorvanta propose delete PATH --reason TEXT [--by AGENT]
      Propose changing or deleting a vault document; it waits for the user's approval
      on the Today page. --file - reads the new content from standard input.

  sorvanta context [--project P] [--words N] [--by AGENT]
      Print the project's brief for an agent's session start (at most N words, default
      400): what others wrote since AGENT's last session, its status, newest decisions,
      superseded notes and open to-dos, notes that may be stale. Without --project, all
      projects.

  sorvanta mcp [--project P] [--by AGENT]
      Serve the vault to a coding agent over the Model Context Protocol (standard input
      and output). Tools: log, add_note, propose_edit, propose_delete, search, read_note,
      read_document, project_context. --project is where writes go when a call names
      none (default inbox); --by is the author (default: the agent's own name).

Every command takes --vault DIR (else $SORVANTA_VAULT, else ~/Sorvanta) and works whether
the app runs or not. The writing commands take --session ID (else $SORVANTA_SESSION): their
commits carry the id, Today shows one receipt per session and can undo it as a whole. Each
MCP connection is a session of its own.
`;
