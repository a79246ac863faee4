import { describe, expect, it } from 'vitest';
import { isConfirmedFresh, parseConfirmations, renderConfirmations } from './freshness';

describe('fresh confirmations', () => {
  const confirmations = { 'projects/a/_index.md': { confirmedAt: '2025-03-19T18:00:00+08:00', hash: 'h' } };

  it.each([
    ['a change before the confirmation', Date.parse('2025-03-19T09:59:59Z'), true],
    ['a change at the same instant', '2025-03-19T10:00:00Z', true],
    ['a change after it', new Date('2025-03-19T10:00:01Z'), false],
    ['an unreadable change time', 'not a time', false],
  ] as const)('holds against %s: %s', (_name, changed, fresh) => {
    expect(isConfirmedFresh(confirmations, 'projects/a/_index.md', changed)).toBe(fresh);
  });

  it('does not hold for a document never confirmed, nor for one edited since', () => {
    expect(isConfirmedFresh(confirmations, 'projects/b/_index.md', 0)).toBe(false);
    expect(isConfirmedFresh(confirmations, 'projects/a/_index.md', 0, 'h')).toBe(true);
    expect(isConfirmedFresh(confirmations, 'projects/a/_index.md', 0, 'other')).toBe(false);
  });

  it('reads back what it writes', () => {
    expect(parseConfirmations(renderConfirmations(confirmations))).toEqual(confirmations);
  });

  it.each([null, '', '{', '[]', '3', '{"x": 3}', '{"x": {"confirmedAt": "never", "hash": "h"}}'])(
    'reads %j as no confirmations',
    (text) => {
      expect(parseConfirmations(text)).toEqual({});
    },
  );
});
