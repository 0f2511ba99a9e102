// A role key as the shell shows it.
export function libelleRole(role: string | null | undefined): string {
  switch (role) {
    case 'proprietaire':
      return 'Propriétaire';
    case 'gestionnaire':
      return 'Gestionnaire';
    case 'operateur':
      return 'Opérateur';
    default:
      return 'Lecteur';
  }
}
