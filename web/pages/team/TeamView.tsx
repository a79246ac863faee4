import { useCallback, useEffect, useRef, useState } from "react";
import { callWithNotice, failureText } from "../../foundation/callWithNotice";
import { LatestLoad } from "../../foundation/latestLoad";
import { fieldOf, textOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";
import type { Notify } from "../../foundation/useNotice";
import { MASKED_SECRET } from "@sorvanta/contract";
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
import { NEEDS_ADDRESS_AND_TOKEN, sameHubAddress, teamTexts, TOKEN_PREFIX } from "./teamTexts";

export interface TeamViewProps {
  locale: Locale;
  onNotify: Notify;
}

/** How a load ended: the hub answered, nothing to ask it, it failed (already told), or a newer load took over. */
type LoadOutcome = "connected" | "not configured" | "failed" | "superseded";

/**
 * The Team Vault page: connects to a team hub through the local server, shows the organisation,
 * the shared feed and the members, posts to the team journal and invites members.
 */
export function TeamView({ locale, onNotify }: TeamViewProps) {
  const [address, setAddress] = useState("");
  const [token, setToken] = useState("");
  const [savedAddress, setSavedAddress] = useState("");
  const [info, setInfo] = useState<HubInfo | null>(null);
  const [feed, setFeed] = useState<HubFeed | null>(null);
  const [invite, setInvite] = useState<InviteForm>(emptyInvite);
  const [post, setPost] = useState("");
  const [loads] = useState(() => new LatestLoad());
  // The page loads once on mount, whatever the shell hands down as onNotify meanwhile.
  const notifyRef = useRef(onNotify);
  useEffect(() => {
    notifyRef.current = onNotify;
  }, [onNotify]);
  useEffect(() => () => loads.cancel(), [loads]);

  /**
   * Loads the saved configuration and, when both are known, the hub's info and feed together.
   * Only the newest load applies what it got: an older one answering late changes nothing.
   */
  const load = useCallback(
    async (givenAddress?: string, givenToken?: string): Promise<LoadOutcome> => {
      const run = loads.begin();
      try {
        const saved = await loadTeamConfig();
        if (!run.isCurrent()) return "superseded";
        setSavedAddress(saved.serverUrl);
        const useAddress = givenAddress ?? saved.serverUrl;
        const useToken = givenToken ?? saved.token;
        if (givenAddress !== undefined || saved.serverUrl !== "") setAddress(useAddress);
        if (givenToken !== undefined || saved.token !== "") setToken(useToken);
        if (useAddress === "" || useToken === "") {
          setInfo(null);
          setFeed(null);
          return "not configured";
        }
        const [rawInfo, rawFeed] = await Promise.all([
          callHub({ endpoint: "/team/info", serverUrl: useAddress, token: useToken }),
          callHub({ endpoint: "/team/feed", serverUrl: useAddress, token: useToken }),
        ]);
        if (!run.isCurrent()) return "superseded";
        setInfo(readHubInfo(rawInfo));
        setFeed(readHubFeed(rawFeed));
        return "connected";
      } catch (error) {
        if (!run.isCurrent()) return "superseded";
        notifyRef.current(failureText(error, "Team hub connection error"), { tone: "error" });
        return "failed";
      }
    },
    [loads],
  );

  useEffect(() => {
    void load();
  }, [load]);

  /** A new address never keeps the saved token: that token belongs to the hub that issued it. */
  const changeAddress = (next: string) => {
    setAddress(next);
    if (token === MASKED_SECRET && !sameHubAddress(next, savedAddress)) setToken("");
  };

  // Connected is said only once the hub at this address answered for this token.
  const connect = async () => {
    const saving = await callWithNotice(onNotify, () => saveTeamConfig(address, token), "Saving the team hub failed");
    if (!saving.ok) return;
    if (address.trim() === "" || token.trim() === "") {
      setInfo(null);
      setFeed(null);
      onNotify(NEEDS_ADDRESS_AND_TOKEN, { tone: "error" });
      return;
    }
    if ((await load(address, token)) === "connected") onNotify("Connected to Team Hub");
  };

  const submitPost = async () => {
    const text = post.trim();
    if (text === "") return;
    const posting = await callWithNotice(
      onNotify,
      () => callHub({ endpoint: "/team/journal", method: "POST", payload: { text, project: "shared" } }),
      "Write failed",
    );
    if (!posting.ok) return;
    setPost("");
    await load();
  };

  const submitInvite = async () => {
    const inviting = await callWithNotice(
      onNotify,
      () =>
        callHub({
          endpoint: "/team/members",
          method: "POST",
          payload: { name: invite.name, email: invite.email, role: invite.role },
        }),
      "Add member failed",
    );
    if (!inviting.ok) return;
    setInvite(emptyInvite);
    await load();
    onNotify(`Issued token: ${textOf(fieldOf(inviting.answer, "token"))}`);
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
            onChange={(event) => changeAddress(event.target.value)}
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
