// The team page's own texts. Field placeholders, "Post", "Invite", the summary labels, the role
// options and the notices read the same in both languages.
import type { Locale } from "../../foundation/texts";

export const teamTexts: Record<Locale, { connectTitle: string; connect: string; feedTitle: string; membersTitle: string }> = {
  en: {
    connectTitle: "V3 Self-Hosted Team Vault (Seat-Based)",
    connect: "Connect",
    feedTitle: "Shared Team Feed",
    membersTitle: "Members & Seat Allocation",
  },
  zh: {
    connectTitle: "V3 团队共享笔记库（内网自托管 · 按席位授权）",
    connect: "连接团队库",
    feedTitle: "团队共享动态与速记",
    membersTitle: "成员与席位管理",
  },
};

/** The member token's fixed prefix, as the hub issues it. */
export const TOKEN_PREFIX = "svt_";

export const NEEDS_ADDRESS_AND_TOKEN = "Not connected: enter the team hub's address and your member token, then Connect.";

/** Whether two addresses name the same hub, spaces and a trailing slash aside. */
export function sameHubAddress(a: string, b: string): boolean {
  const plain = (address: string) => address.trim().replace(/\/+$/, "");
  return plain(a) === plain(b);
}
