import type { FormEvent } from "react";
import type { Locale } from "../../foundation/texts";
import type { HubFeed } from "./teamRecords";
import { teamTexts } from "./teamTexts";

export interface TeamFeedCardProps {
  locale: Locale;
  feed: HubFeed;
  post: string;
  onPostChange: (text: string) => void;
  onPost: () => void;
}

/** Today's team journal and the shared notes, with the form that posts to the journal. */
export function TeamFeedCard({ locale, feed, post, onPostChange, onPost }: TeamFeedCardProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onPost();
  };
  return (
    <section className="sv-card">
      <h3>{`👥 ${teamTexts[locale].feedTitle}`}</h3>
      <form className="sv-inline-form" onSubmit={submit}>
        <input
          type="text"
          data-testid="team-log-input"
          placeholder="Post concise conclusion to team journal..."
          value={post}
          onChange={(event) => onPostChange(event.target.value)}
        />
        <button type="submit" className="primary" data-testid="team-log-submit">
          Post
        </button>
      </form>
      {feed.todayJournals.map((line, index) => (
        <div className="sv-journal-row" key={index}>
          <span className="sv-j-time">{line.time}</span>
          <span className="sv-j-proj">{`[${line.project}]`}</span>
          <span className="sv-j-text">{line.text}</span>
          <span className="sv-author-tag">{line.author}</span>
        </div>
      ))}
      {feed.notes.map((note) => (
        <div className="sv-note-row" key={note.id}>
          <b>{`[${note.project}] ${note.title}`}</b>
          <span className="sv-note-conc">{`— ${note.conclusion}`}</span>
          <span className="sv-author-tag">{note.by}</span>
        </div>
      ))}
    </section>
  );
}
