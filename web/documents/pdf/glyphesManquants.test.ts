import { describe, expect, it } from 'vitest';
import { base64VersOctets } from '../../foundation/hote/base64';
import { completerPolice, correspondancesPolice } from './glyphesManquants';

const polices = async () => {
  const module = (await import('pdfmake/build/vfs_fonts')) as unknown as { default: Record<string, string> };
  const magasin = (module.default as unknown as { pdfMake?: { vfs: Record<string, string> } }).pdfMake?.vfs ?? module.default;
  return Object.entries(magasin).map(([nom, base64]) => [nom, base64VersOctets(base64)] as const);
};

describe('completerPolice', () => {
  it('maps the narrow no-break space to the thin space glyph in every Roboto face and changes nothing else', async () => {
    for (const [nom, police] of await polices()) {
      const avant = correspondancesPolice(police)!;
      expect(avant.has(0x202f), nom).toBe(false);
      const apres = correspondancesPolice(completerPolice(police))!;
      expect(apres.get(0x202f), nom).toBe(avant.get(0x2009));
      apres.delete(0x202f);
      expect(apres, nom).toEqual(avant);
    }
  });

  it('covers every character the documents use', async () => {
    const texte = 'àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ«»—–…’°²€ \u00a0\u202f';
    for (const [nom, police] of await polices()) {
      const carte = correspondancesPolice(completerPolice(police))!;
      const manquants = [...texte].filter((c) => !carte.has(c.codePointAt(0)!));
      expect(manquants, nom).toEqual([]);
    }
  });

  it('leaves a complete font as it is, and bytes that are not a font too', async () => {
    const [[, police]] = await polices();
    const complete = completerPolice(police);
    expect(completerPolice(complete)).toBe(complete);
    const dechet = new Uint8Array([1, 2, 3]);
    expect(completerPolice(dechet)).toBe(dechet);
    expect(correspondancesPolice(dechet)).toBeNull();
  });
});
