// The root's store reads, each through the foundation, in one object that tests replace.
import type { EntreeJournal } from '../../../foundation/journal/entree';
import { lireEntreesRecentes } from '../../../foundation/journal/lectureJournal';
import type { DescripteurModule } from '../../../foundation/modules/types';
import type { Compte } from '../../../foundation/secrets/compte';
import { lireMeta } from '../../../foundation/store/meta';
import { lireParametre } from '../../../foundation/store/parametres';
import { lireComptes } from '../../../foundation/store/comptes';
import { compterFichesLocales } from '../comptage/compterFiches';

/** The store's reads the root makes (start-up, counts, screen loads); tests give their own. */
export interface LecturesBaseLocale {
  comptes(): Promise<Compte[]>;
  parametre(cle: string): Promise<unknown>;
  meta(cle: string): Promise<unknown>;
  /** Records per module; only the given modules when some are given. */
  compter(modules?: readonly DescripteurModule[]): Promise<Record<string, number>>;
  /** The latest journal entries, newest first. */
  journalRecent(nombre: number): Promise<EntreeJournal[]>;
}

export const lecturesBaseLocale: LecturesBaseLocale = {
  comptes: lireComptes,
  parametre: lireParametre,
  meta: lireMeta,
  compter: (modules) => compterFichesLocales(modules),
  journalRecent: (nombre) => lireEntreesRecentes(nombre),
};
