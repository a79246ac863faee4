// The team hub's records as the page reads them, and the one way the page reaches the hub: the
// local server's proxy call. A hub record may hold anything, so every field is checked.
import type { HubProxyBody, TeamConfig } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { fieldOf, listOf, numberOf, textOf } from "../../foundation/recordFields";

export interface HubMember {
  id: string;
  name: string;
  email: string;
  role: string;
  active: boolean;
}

export interface HubInfo {
  me: { email: string; role: string };
  seats: { orgName: string; usedSeats: number; maxSeats: number; members: HubMember[] };
}

export interface HubJournalLine {
  time: string;
  project: string;
  text: string;
  author: string;
}

export interface HubNote {
  id: string;
  project: string;
  title: string;
  conclusion: string;
  by: string;
}

export interface HubFeed {
  todayJournals: HubJournalLine[];
  notes: HubNote[];
}

export interface InviteForm {
  name: string;
  email: string;
  role: string;
}

export const emptyInvite: InviteForm = { name: "", email: "", role: "member" };

/** Ids may come as numbers or texts; either keys a row. */
const idOf = (value: unknown): string => (typeof value === "number" ? String(value) : textOf(value));

export function readHubInfo(raw: unknown): HubInfo {
  const me = fieldOf(raw, "me");
  const seats = fieldOf(raw, "seats");
  return {
    me: { email: textOf(fieldOf(me, "email")), role: textOf(fieldOf(me, "role")) },
    seats: {
      orgName: textOf(fieldOf(seats, "orgName")),
      usedSeats: numberOf(fieldOf(seats, "usedSeats")),
      maxSeats: numberOf(fieldOf(seats, "maxSeats")),
      members: listOf(fieldOf(seats, "members")).map((m) => ({
        id: idOf(fieldOf(m, "id")),
        name: textOf(fieldOf(m, "name")),
        email: textOf(fieldOf(m, "email")),
        role: textOf(fieldOf(m, "role")),
        active: fieldOf(m, "active") === true,
      })),
    },
  };
}

export function readHubFeed(raw: unknown): HubFeed {
  return {
    todayJournals: listOf(fieldOf(raw, "todayJournals")).map((j) => ({
      time: textOf(fieldOf(j, "time")),
      project: textOf(fieldOf(j, "project")),
      text: textOf(fieldOf(j, "text")),
      author: textOf(fieldOf(j, "author")),
    })),
    notes: listOf(fieldOf(raw, "notes")).map((n) => ({
      id: idOf(fieldOf(n, "id")),
      project: textOf(fieldOf(n, "project")),
      title: textOf(fieldOf(n, "title")),
      conclusion: textOf(fieldOf(n, "conclusion")),
      by: textOf(fieldOf(n, "by")),
    })),
  };
}

/** One hub call through the local server; answers the hub's JSON record. */
export function callHub(call: HubProxyBody): Promise<unknown> {
  return apiRequest<unknown>("/api/team/proxy", { method: "POST", body: JSON.stringify(call) });
}

/** The saved team configuration (the token comes back masked). */
export async function loadTeamConfig(): Promise<TeamConfig> {
  const answer = await apiRequest<unknown>("/api/team/config");
  const config = fieldOf(answer, "config");
  return { serverUrl: textOf(fieldOf(config, "serverUrl")), token: textOf(fieldOf(config, "token")) };
}

export function saveTeamConfig(serverUrl: string, token: string): Promise<unknown> {
  return apiRequest<unknown>("/api/team/config", { method: "PUT", body: JSON.stringify({ serverUrl, token }) });
}
