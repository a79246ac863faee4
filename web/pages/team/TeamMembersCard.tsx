import type { FormEvent } from "react";
import type { Locale } from "../../foundation/texts";
import type { HubInfo, InviteForm } from "./teamRecords";
import { teamTexts } from "./teamTexts";

export interface TeamMembersCardProps {
  locale: Locale;
  info: HubInfo;
  invite: InviteForm;
  onInviteChange: (form: InviteForm) => void;
  onInvite: () => void;
}

const ROLE_OPTIONS: Array<[string, string]> = [
  ["member", "member (1 seat)"],
  ["admin", "admin (1 seat)"],
  ["viewer", "viewer (0 seat)"],
];

/** The member list with seats, and the invitation form for owners and admins. */
export function TeamMembersCard({ locale, info, invite, onInviteChange, onInvite }: TeamMembersCardProps) {
  const canInvite = info.me.role === "owner" || info.me.role === "admin";
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onInvite();
  };
  return (
    <section className="sv-card">
      <h3>{`🪑 ${teamTexts[locale].membersTitle}`}</h3>
      {canInvite && (
        <form className="sv-inline-form" onSubmit={submit} data-testid="team-invite-form">
          <input
            type="text"
            required
            placeholder="Name"
            value={invite.name}
            onChange={(event) => onInviteChange({ ...invite, name: event.target.value })}
          />
          {/* A plain required text input: the hub, not the page, judges the address. */}
          <input
            type="text"
            required
            placeholder="alice@example.com"
            value={invite.email}
            onChange={(event) => onInviteChange({ ...invite, email: event.target.value })}
          />
          <select aria-label="Role" value={invite.role} onChange={(event) => onInviteChange({ ...invite, role: event.target.value })}>
            {ROLE_OPTIONS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
          <button type="submit" className="primary">
            Invite
          </button>
        </form>
      )}
      {info.seats.members.map((member) => (
        <div className="sv-journal-row" key={member.id}>
          <b>{member.name}</b>
          <span className="sv-j-text">{member.email}</span>
          <span className="sv-author-tag">{`${member.role} · ${member.active ? "active" : "inactive"}`}</span>
        </div>
      ))}
    </section>
  );
}
