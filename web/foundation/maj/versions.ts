/** 1 when a is newer than b, -1 when older, 0 when equal; only the first three parts count. */
export function comparerVersions(a: string | null | undefined, b: string | null | undefined): number {
  const pa = partiesVersion(a);
  const pb = partiesVersion(b);
  for (let i = 0; i < 3; i++) {
    if (pa[i] !== pb[i]) return pa[i] > pb[i] ? 1 : -1;
  }
  return 0;
}

function partiesVersion(version: string | null | undefined): number[] {
  const parties = (version || '0.0.0').replace(/^[vV]/, '').split('.');
  return [0, 1, 2].map((i) => {
    const debut = /^[+-]?\d+/.exec(parties[i] ?? '');
    return debut ? Number(debut[0]) : 0;
  });
}
