export interface Pays {
  nom: string;
  /** ISO 3166-1 alpha-2, upper case. */
  code: string;
  indicatif: string;
  /** ISO 4217. */
  devise: string;
  /** The currency label written after amounts. */
  deviseAffichee: string;
}

export const paysDisponibles: readonly Pays[] = [
  { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République centrafricaine', code: 'CF', indicatif: '+236', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République du Congo', code: 'CG', indicatif: '+242', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Gabon', code: 'GA', indicatif: '+241', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Tchad', code: 'TD', indicatif: '+235', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Bénin', code: 'BJ', indicatif: '+229', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Burkina Faso', code: 'BF', indicatif: '+226', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: "Côte d'Ivoire", code: 'CI', indicatif: '+225', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Mali', code: 'ML', indicatif: '+223', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Niger', code: 'NE', indicatif: '+227', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Sénégal', code: 'SN', indicatif: '+221', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Togo', code: 'TG', indicatif: '+228', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'République démocratique du Congo', code: 'CD', indicatif: '+243', devise: 'CDF', deviseAffichee: 'CDF' },
];

/** The organisation's country until it chooses one, and the answer to any unknown code. */
export const paysParDefaut: Pays = paysDisponibles[2];

/** Exact, case-sensitive lookup; an unknown code gives the default country. */
export function paysParCode(code: string): Pays {
  return paysDisponibles.find((pays) => pays.code === code) ?? paysParDefaut;
}

/** A country as the country drop-downs show it: "Cameroun (+237 — FCFA)". */
export function libelleOptionPays(pays: Pays): string {
  return `${pays.nom} (${pays.indicatif} \u2014 ${pays.deviseAffichee})`;
}
