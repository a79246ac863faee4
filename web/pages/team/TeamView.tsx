import { useCallback, useEffect, useRef, useState } from "react";
import { errorText, fieldOf, textOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";
import {
  callHub,
  emptyInvite,
  loadTeamConfig,
  readHubFeed,
  readHubInfo,
  saveTeamConfig,
  type HubFeed,
  type HubInfo,
  type InviteForm,
} from "./teamRecords";
import { TeamFeedCard } from "./TeamFeedCard";
import { TeamMembersCard } from "./TeamMembersCard";
import { teamTexts, TOKEN_PREFIX } from "./teamTexts";

export interface TeamViewProps {
  locale: Locale;
  onNotify: (message: string) => void;
}

/**
 * The Team Vault page: connects to a team hub through the local server, shows the organisation,
 * the shared feed and the members, posts to the team journal and invites members.
 */
export function TeamView({ locale, onNotify }: TeamViewProps) {
  const [address, setAddress] = useState("");
  const [token, setToken] = useState("");
  const [info, setInfo] = useState<HubInfo | null>(null);
  const [feed, setFeed] = useState<HubFeed | null>(null);
  const [invite, setInvite] = useState<InviteForm>(emptyInvite);
  const [post, setPost] = useState("");
  // The page loads once on mount, whatever the shell hands down as onNotify meanwhile.
  const notifyRef = useRef(onNotify);
  useEffect(() => {
    notifyRef.current = onNotify;
  }, [onNotify]);

  /** Loads the saved configuration and, when both are known, the hub's info and feed together. */
  const load = useCallback(async (givenAddress?: string, givenToken?: string): Promise<boolean> => {
    try {
      const saved = await loadTeamConfig();
      const useAddress = givenAddress ?? saved.serverUrl;
      const useToken = givenToken ?? saved.token;
      if (givenAddress !== undefined || saved.serverUrl !== "") setAddress(useAddress);
      if (givenToken !== undefined || saved.token !== "") setToken(useToken);
      if (useAddress === "" || useToken === "") {
        setInfo(null);
        setFeed(null);
        return true;
      }
      const [rawInfo, rawFeed] = await Promise.all([
        callHub({ endpoint: "/team/info", serverUrl: useAddress, token: useToken }),
        callHub({ endpoint: "/team/feed", serverUrl: useAddress, token: useToken }),
      ]);
      setInfo(readHubInfo(rawInfo));
      setFeed(readHubFeed(rawFeed));
      return true;
    } catch (error) {
      notifyRef.current(errorText(error) || "Team hub connection error");
      return false;
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const connect = async () => {
    try {
      await saveTeamConfig(address, token);
    } catch {
      return;
    }
    // A failed load leaves its own error notice in view instead of claiming success.
    if (await load(address, token)) onNotify("Connected to Team Hub");
  };

  const submitPost = async () => {
    const text = post.trim();
    if (text === "") return;
    try {
      await callHub({ endpoint: "/team/journal", method: "POST", payload: { text, project: "shared" } });
    } catch (error) {
      onNotify(errorText(error) || "Write failed");
      return;
    }
    setPost("");
    await load();
  };

  const submitInvite = async () => {
    let answer: unknown;
    try {
      answer = await callHub({
        endpoint: "/team/members",
        method: "POST",
        payload: { name: invite.name, email: invite.email, role: invite.role },
      });
    } catch (error) {
      onNotify(errorText(error) || "Add member failed");
      return;
    }
    setInvite(emptyInvite);
    await load();
    onNotify(`Issued token: ${textOf(fieldOf(answer, "token"))}`);
  };

  const texts = teamTexts[locale];
  return (
    <div className="sv-page" data-testid="team-view">
      <section className="sv-card">
        <h3>{`🏢 ${texts.connectTitle}`}</h3>
        <div className="sv-inline-form">
          <input
            type="text"
            data-testid="team-url-input"
            placeholder="http://192.168.1.20:4380"
            value={address}
            onChange={(event) => setAddress(event.target.value)}
          />
          <input
            type="password"
            data-testid="team-token-input"
            placeholder={`Member Token (${TOKEN_PREFIX}…)`}
            value={token}
            onChange={(event) => setToken(event.target.value)}
          />
          <button type="button" className="primary" data-testid="team-connect-btn" onClick={() => void connect()}>
            {texts.connect}
          </button>
        </div>
        {info && (
          <div className="sv-team-summary" data-testid="team-summary">
            {"Org: "}
            <b>{info.seats.orgName}</b>
            {" · Me: "}
            <code>{info.me.email}</code>
            {` (${info.me.role}) · Active Write Seats: `}
            <b>{`${info.seats.usedSeats} / ${info.seats.maxSeats}`}</b>
            {" · Git Smart HTTP: "}
            <code>{`${address}/git`}</code>
          </div>
        )}
      </section>
      {info && (
        <div className="sv-two-col">
          <TeamFeedCard
            locale={locale}
            feed={feed ?? { todayJournals: [], notes: [] }}
            post={post}
            onPostChange={setPost}
            onPost={() => void submitPost()}
          />
          <TeamMembersCard locale={locale} info={info} invite={invite} onInviteChange={setInvite} onInvite={() => void submitInvite()} />
        </div>
      )}
    </div>
  );
}
