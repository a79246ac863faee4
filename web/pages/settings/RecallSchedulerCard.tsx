import type { SchedulerAnswer, SchedulerName } from "@sorvanta/contract";
import { useEffect, useRef, useState } from "react";
import { apiRequest } from "../../foundation/api";
import { callWithNotice } from "../../foundation/callWithNotice";
import { fieldOf, numberOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";
import type { Notify } from "../../foundation/useNotice";

export interface RecallSchedulerCardProps {
  locale: Locale;
  onNotify: Notify;
}

/** The recall cards' scheduler: SM-2 or FSRS with a desired retention. Kept in the vault, so every device schedules alike. */
export function RecallSchedulerCard({ locale, onNotify }: RecallSchedulerCardProps) {
  const zh = locale === "zh";
  const [answer, setAnswer] = useState<SchedulerAnswer | null>(null);
  const [scheduler, setScheduler] = useState<SchedulerName>("sm2");
  const [retention, setRetention] = useState("0.9");
  const [saving, setSaving] = useState(false);
  // Set once the person changes the choice: the first load, answering late, must not undo it.
  const edited = useRef(false);

  const take = (next: SchedulerAnswer) => {
    setAnswer(next);
    if (edited.current) return;
    setScheduler(fieldOf(next.setting, "scheduler") === "fsrs" ? "fsrs" : "sm2");
    setRetention(String(numberOf(fieldOf(next.setting, "desiredRetention")) || 0.9));
  };

  useEffect(() => {
    let live = true;
    apiRequest<SchedulerAnswer>("/api/cards/scheduler").then(
      (next) => {
        if (live) take(next);
      },
      () => undefined, // an older server: the card shows the default choice
    );
    return () => {
      live = false;
    };
  }, []);

  const save = async () => {
    setSaving(true);
    const outcome = await callWithNotice(
      onNotify,
      () =>
        apiRequest<SchedulerAnswer>("/api/cards/scheduler", {
          method: "PUT",
          body: JSON.stringify({ scheduler, desiredRetention: Number(retention) }),
        }),
      zh ? "保存复习调度失败" : "Saving the recall scheduler failed",
    );
    setSaving(false);
    if (!outcome.ok) return;
    edited.current = false;
    take(outcome.answer);
    const name = outcome.answer.setting.scheduler === "fsrs" ? `FSRS (${outcome.answer.setting.desiredRetention})` : "SM-2";
    onNotify(zh ? `复习调度已保存：${name}` : `Recall scheduler saved: ${name}`);
  };

  const parameters = answer?.parameters;
  const fitted = fieldOf(parameters, "source") === "fitted";
  return (
    <section className="sv-card" data-testid="recall-scheduler-card">
      <h3>{zh ? "🃏 回忆卡片调度" : "🃏 Recall Card Scheduler"}</h3>
      <div className="sv-form-stack">
        <label className="sv-check">
          <input
            type="radio"
            name="recall-scheduler"
            checked={scheduler === "sm2"}
            onChange={() => {
              edited.current = true;
              setScheduler("sm2");
            }}
          />
          {zh ? "SM-2（默认）" : "SM-2 (default)"}
        </label>
        <label className="sv-check">
          <input
            type="radio"
            name="recall-scheduler"
            checked={scheduler === "fsrs"}
            onChange={() => {
              edited.current = true;
              setScheduler("fsrs");
            }}
          />
          {zh ? "FSRS（根据你的复习记录拟合）" : "FSRS (fitted to your own reviews)"}
        </label>
        <label className="sv-check">
          {zh ? "期望记住率" : "Desired retention"}
          <input
            style={{ width: 80 }}
            type="number"
            min={0.7}
            max={0.97}
            step={0.01}
            value={retention}
            aria-label="Desired retention"
            disabled={scheduler !== "fsrs"}
            onChange={(event) => {
              edited.current = true;
              setRetention(event.target.value);
            }}
          />
        </label>
        <p className="sv-muted" data-testid="recall-parameters">
          {fitted
            ? zh
              ? `FSRS 参数：已根据 ${numberOf(fieldOf(parameters, "reviewsFitted"))} 次复习拟合。`
              : `FSRS parameters: fitted to ${numberOf(fieldOf(parameters, "reviewsFitted"))} reviews.`
            : zh
              ? `FSRS 参数：默认值（满 ${numberOf(fieldOf(parameters, "reviewsNeeded")) || 400} 次复习后拟合）。`
              : `FSRS parameters: the defaults (fitted once there are ${numberOf(fieldOf(parameters, "reviewsNeeded")) || 400} reviews).`}{" "}
          {zh
            ? "设置随库同步，所有设备按同一份复习记录排出同样的日程。"
            : "The choice syncs with the vault, so every device replays the same reviews into the same schedule."}
        </p>
        <div className="sv-btn-row">
          <button type="button" className="primary" disabled={saving} onClick={() => void save()}>
            {zh ? "保存调度" : "Save Scheduler"}
          </button>
        </div>
      </div>
    </section>
  );
}
