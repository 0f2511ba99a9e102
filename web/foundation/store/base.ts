// The page's IndexedDB database: fixed tables for accounts, settings, journal,
// internal rows and training results, then one table per business module.
import Dexie, { type Table } from 'dexie';
import { nomBaseLocale } from '../configuration/configApplication';
import { modulesMetier } from '../modules/catalogue';
import type { DescripteurModule, FicheModule } from '../modules/types';
import type { EntreeJournal } from '../journal/entree';
import type { Compte } from '../secrets/compte';
import { annonceDesModifications } from './annonces';
import type { LigneCleValeur, LigneFormation } from './types';

type ModuleStocke = Pick<DescripteurModule, 'table' | 'colonnes'>;

/** Key and indexes of a module table: the envelope's, then the first four list columns. */
export function schemaTableModule(module: ModuleStocke): string {
  const noms = ['id', 'cree_le', 'est_exemple', 'est_formation', ...module.colonnes.slice(0, 4)];
  return [...new Set(noms.filter((nom) => nom !== ''))].join(', ');
}

export function schemaBase(modules: readonly ModuleStocke[]): Record<string, string> {
  const schema: Record<string, string> = {
    comptes: 'id, identifiant, role, actif',
    parametres: 'cle',
    journal: 'id, horodatage, action, cible, &sequence',
    meta: 'cle',
    formation: 'id, apprenant_id, module_id, etat',
  };
  for (const module of modules) schema[module.table] = schemaTableModule(module);
  return schema;
}

export class BaseLocale extends Dexie {
  // `declare`: class fields would overwrite the tables Dexie sets up in its constructor.
  declare comptes: Table<Compte, string>;
  declare parametres: Table<LigneCleValeur, string>;
  declare journal: Table<EntreeJournal, string>;
  declare meta: Table<LigneCleValeur, string>;
  declare formation: Table<LigneFormation, string>;
  /** The module tables' names, in catalogue order. */
  readonly tablesFiches: readonly string[];

  constructor(nom: string = nomBaseLocale(), modules: readonly ModuleStocke[] = modulesMetier) {
    super(nom);
    this.version(1).stores(schemaBase(modules));
    this.use(annonceDesModifications);
    this.tablesFiches = modules.map((module) => module.table);
  }

  /** A module table by its name; throws for any other name, system tables included. */
  tableFiches(table: string): Table<FicheModule, string> {
    if (!this.tablesFiches.includes(table)) {
      throw new Error(`La table « ${table} » n'est pas une table de fiches.`);
    }
    return this.table(table);
  }
}

/** The one database of the page; it opens at the first access. */
export const baseLocale = new BaseLocale();
