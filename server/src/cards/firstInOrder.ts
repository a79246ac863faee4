// The first few of many items in a given order, without sorting them all: a vault of a hundred
// thousand notes has that many cards never reviewed, and a page of cards needs twenty of them.

/**
 * The first `k` of `items` in the order of `before` (a strict total order: no two items tie), the
 * same as sorting them all and taking `k`, in one pass that keeps at most `k` of them.
 */
export function firstInOrder<T>(items: Iterable<T>, k: number, before: (a: T, b: T) => boolean): T[] {
  const kept: T[] = [];
  if (k <= 0) return kept;
  for (const item of items) {
    if (kept.length === k && !before(item, kept[k - 1])) continue;
    // Where it goes among those kept: after every one that comes before it.
    let lo = 0;
    let hi = kept.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (before(kept[mid], item)) lo = mid + 1;
      else hi = mid;
    }
    kept.splice(lo, 0, item);
    if (kept.length > k) kept.pop();
  }
  return kept;
}
