// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import { etatApresResultat } from '../services/partage/cyclePartage';
import { CartePartage, messageDisqueEnEchec } from './CartePartage';

const actif: EtatServeurWifi = { actif: true, ip: '192.168.1.20', port: 47820, url_base: 'http://192.168.1.20:47820', sessions: [], revision: 3 };

function rendre(etatServeurWifi: EtatServeurWifi) {
  render(
    <CartePartage
      etatServeurWifi={etatServeurWifi}
      messageEquipe=""
      basculementEnCours={false}
      telephone={false}
      onBasculerPartage={() => undefined}
      onRevoquerAppareil={() => undefined}
    />,
  );
}

afterEach(cleanup);

describe('le disque de cet ordinateur en échec', () => {
  it.each([
    ['en échec', { disque_en_echec: true }, true],
    ['sain', { disque_en_echec: false }, false],
    ['hôte plus ancien, sans la clé', {}, false],
  ])('disque %s', (_cas, extra, montre) => {
    rendre({ ...actif, ...extra });
    const alerte = screen.queryByTestId('alerte-disque-wifi');
    expect(alerte !== null).toBe(montre);
    if (alerte) {
      expect(alerte.getAttribute('role')).toBe('alert');
      expect(alerte.textContent).toBe(messageDisqueEnEchec);
      expect(alerte.textContent).toContain('plein ou défaillant');
      expect(alerte.textContent).toContain('attendent sur leurs téléphones');
    }
  });

  it('un tirage qui le dit met l’état du serveur à jour, et un tirage suivant l’efface', () => {
    const etat = { etatServeurWifi: actif } as Parameters<typeof etatApresResultat>[0];
    const enEchec = etatApresResultat(etat, { type: 'tirage', tire: { mutations: [], disque_en_echec: true } });
    expect(enEchec.etatServeurWifi?.disque_en_echec).toBe(true);
    const retabli = etatApresResultat({ ...etat, etatServeurWifi: enEchec.etatServeurWifi as EtatServeurWifi }, { type: 'tirage', tire: { disque_en_echec: false } });
    expect(retabli.etatServeurWifi?.disque_en_echec).toBe(false);
  });
});
