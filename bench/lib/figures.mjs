// Small helpers for the figures the benchmarks print.

/** The `q` quantile (0..1) of `xs`, a member of `xs`. */
export const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
export const median = (xs) => quantile(xs, 0.5);
export const ms = (x) => `${x.toFixed(1)} ms`;
/** Milliseconds since `t`, a reading of process.hrtime.bigint(). */
export const since = (t) => Number(process.hrtime.bigint() - t) / 1e6;
