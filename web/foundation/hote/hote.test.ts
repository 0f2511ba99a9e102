import { afterEach, describe, expect, it, test, vi } from 'vitest';
import { octetsVersBase64, texteVersBase64 } from './base64';
import { nomDossierApplication } from './fichiers';
import { estHoteNatif, hoteBureau } from './hote';

afterEach(() => vi.unstubAllGlobals());

describe('hoteBureau', () => {
  it('is null in a plain browser', () => {
    expect(hoteBureau()).toBeNull();
    expect(estHoteNatif()).toBe(false);
  });

  it("takes the public object's command interface, looked up again at every call", async () => {
    expect(estHoteNatif()).toBe(false);
    const core = { invoke: vi.fn().mockResolvedValue('"ok"') };
    vi.stubGlobal('__TALMOR__', { core, invoke: vi.fn() });
    expect(hoteBureau()).toBe(core);
    expect(estHoteNatif()).toBe(true);
  });

  it('takes the public object itself when it carries invoke', () => {
    const publique = { invoke: vi.fn() };
    vi.stubGlobal('__TALMOR__', publique);
    expect(hoteBureau()).toBe(publique);
  });

  it("wraps the internal object's invoke when the public object has none", async () => {
    const interne = { invoke: vi.fn().mockResolvedValue(null), autre: 1 };
    vi.stubGlobal('__TALMOR__', { core: {} });
    vi.stubGlobal('__TALMOR_INTERNALS__', interne);
    const hote = hoteBureau();
    expect(hote).not.toBe(interne);
    await expect(hote?.invoke('arreter_serveur_wifi')).resolves.toBeNull();
    expect(interne.invoke).toHaveBeenCalledWith('arreter_serveur_wifi', undefined);
  });

  it('is null when the globals carry no invoke function', () => {
    vi.stubGlobal('__TALMOR__', { invoke: 'non' });
    vi.stubGlobal('__TALMOR_INTERNALS__', {});
    expect(hoteBureau()).toBeNull();
  });
});

describe('base64', () => {
  test.each([0, 1, 32_767, 32_768, 32_769, 100_000])('%i bytes encode like the reference encoder', (taille) => {
    const octets = Uint8Array.from({ length: taille }, (_, i) => (i * 131 + 7) & 0xff);
    expect(octetsVersBase64(octets)).toBe(Buffer.from(octets).toString('base64'));
  });

  test.each([
    ['', ''],
    ['é', 'w6k='],
    ['Récolte €', Buffer.from('Récolte €', 'utf8').toString('base64')],
  ])('texteVersBase64(%j) is the UTF-8 encoding', (texte, attendu) => {
    expect(texteVersBase64(texte)).toBe(attendu);
  });
});

describe('nomDossierApplication', () => {
  test.each([
    ['TALMOR Terres Vives Pro', 'TALMOR Terres Vives Pro'],
    ['  Récoltes & Ventes :  Côte-d’Ivoire_2 ! ', 'Recoltes  Ventes   Cote-dIvoire_2'],
    ['«»…/\\:', 'TALMOR'],
    ['', 'TALMOR'],
  ])('%j gives the folder %j', (nom, attendu) => {
    expect(nomDossierApplication(nom)).toBe(attendu);
  });

  it("defaults to the product's name", () => {
    expect(nomDossierApplication()).toBe('TALMOR Terres Vives Pro');
  });
});
