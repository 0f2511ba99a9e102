// Where the user is: the screen keys, and the entries of the stack Back unwinds.

export type CleEcran =
  | 'accueil'
  | 'module'
  | 'contrats'
  | 'parametres'
  | 'mises_a_jour'
  | 'equipe'
  | 'journal'
  | 'formation'
  | 'aide'
  | 'apropos';

export interface EntreeNavigation {
  ecran: CleEcran;
  moduleId?: string;
  sousRubrique?: string;
}
