// Test support: one stored account by its id, as the store holds it now.
import type { Compte } from '../secrets/compte';
import { lireComptes } from '../store/comptes';

export const compteStocke = async (id: string): Promise<Compte | undefined> =>
  (await lireComptes()).find((compte) => compte.id === id);
